#!/usr/bin/env python3
"""Writes the zip test archives with independent archivers: Info-ZIP zip, 7-Zip and Python's
zipfile. Usage: make-fixtures.py OUTPUT_FOLDER. The archives are rebuilt on every run."""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

MTIME = 1600000000  # 2020-09-13 12:26:40 UTC
ATIME = 1600000100


def write(path, data, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)
    os.utime(path, (ATIME, MTIME))


def make_tree(root):
    rng = random.Random(7)
    write(os.path.join(root, "hello.txt"), b"Hello, zip.\n" * 300)
    write(os.path.join(root, "sub", "deep", "data.bin"), bytes(rng.getrandbits(8) for _ in range(70000)))
    write(os.path.join(root, "\u4e2d\u6587", "\u540d\u5b57.txt"), "\u4e2d\u6587\u5185\u5bb9\n".encode())
    write(os.path.join(root, "readonly.txt"), b"do not write\n", 0o444)
    write(os.path.join(root, "empty.txt"), b"")
    for folder in ("sub/deep", "sub", "\u4e2d\u6587"):
        os.utime(os.path.join(root, folder), (ATIME, MTIME))


def ut_extra(*times, flags):
    return struct.pack("<HHB", 0x5455, 1 + 4 * len(times), flags) + b"".join(struct.pack("<i", t) for t in times)


def python_archive(path):
    with zipfile.ZipFile(path, "w") as z:
        info = zipfile.ZipInfo("ut-mod.txt", date_time=(2001, 2, 3, 4, 5, 6))
        info.extra = ut_extra(1234567890, flags=1)
        z.writestr(info, b"modification time only\n")
        info = zipfile.ZipInfo("ut-all.txt", date_time=(2001, 2, 3, 4, 5, 6))
        info.extra = ut_extra(1111111111, 1222222222, 1333333333, flags=7)
        z.writestr(info, b"three times\n", compress_type=zipfile.ZIP_DEFLATED)
        info = zipfile.ZipInfo("emptydir/", date_time=(2010, 1, 1, 0, 0, 0))
        info.external_attr = (0o40755 << 16) | 0x10
        z.writestr(info, b"")
        z.writestr("deflated.txt", b"0123456789" * 5000, compress_type=zipfile.ZIP_DEFLATED)


HOSTILE = [
    "../../x1.txt", "..\\..\\x2.txt", "C:\\x3.txt", "/x4.txt", "a/../b5.txt", "x/../../y6.txt",
    "..\\x7.txt", "../x8.txt", "d/../../../x9.txt", "c:/../x10.txt", "\\\\server\\share\\x11.txt",
    "ok/inside.txt",
    # Components that Windows alters on opening: dots only (it makes ".." of "..."), trailing dots
    # and spaces; alone, repeated, mixed with "..", with both separators.
    "...\\x12.txt", ".../.../x13.txt", "d/.../.../x14.txt", "..\\...\\x15.txt", "... /x16.txt",
    ".../..\\x17.txt", "e\\.. .\\x18.txt", "f. /g../x19.txt. ", "....\\....\\....\\x20.txt",
]


def hostile_archive(path):
    with zipfile.ZipFile(path, "w") as z:
        for name in HOSTILE:
            z.writestr(zipfile.ZipInfo(name, date_time=(2015, 5, 5, 5, 5, 4)), name.encode())


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", TZ="UTC")
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        make_tree(tree)

        infozip = os.path.join(out, "infozip.zip")
        if os.path.exists(infozip):
            os.remove(infozip)
        subprocess.run(["zip", "-q", "-r", infozip, "."], cwd=tree, env=env, check=True)

        sevenzip = os.path.join(out, "sevenzip.zip")
        if os.path.exists(sevenzip):
            os.remove(sevenzip)
        subprocess.run(["7z", "a", "-bd", "-bso0", "-tzip", "-mcu=on", "-mx=9", sevenzip, "."],
                       cwd=tree, env=env, check=True)

        encrypted = os.path.join(out, "encrypted.zip")
        if os.path.exists(encrypted):
            os.remove(encrypted)
        write(os.path.join(work, "enc", "secret.txt"), b"secret text\n" * 10)
        write(os.path.join(work, "enc", "plain.txt"), b"plain text\n")
        subprocess.run(["zip", "-q", "-P", "password", encrypted, "secret.txt"], cwd=os.path.join(work, "enc"),
                       env=env, check=True)
        subprocess.run(["zip", "-q", encrypted, "plain.txt"], cwd=os.path.join(work, "enc"), env=env, check=True)

        with open(infozip, "rb") as f:
            archive = f.read()
        with open(os.path.join(out, "junk-prefix.zip"), "wb") as f:
            f.write(bytes(random.Random(3).getrandbits(8) for _ in range(5000)) + archive)

    python_archive(os.path.join(out, "python.zip"))
    hostile_archive(os.path.join(out, "hostile.zip"))
    with zipfile.ZipFile(os.path.join(out, "empty.zip"), "w"):
        pass
    for name, length in (("comment-2000.zip", 2000), ("comment-max.zip", 65535)):
        with zipfile.ZipFile(os.path.join(out, name), "w") as z:
            z.writestr("in-commented.txt", b"found past the comment\n")
            z.comment = bytes(ord("a") + i % 26 for i in range(length))


if __name__ == "__main__":
    main()
