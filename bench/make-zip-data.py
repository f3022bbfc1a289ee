#!/usr/bin/env python3
"""Writes the benchmark's data into a folder: a tree of many small files and one large file, its
zip archive (Info-ZIP, default level) of about 100 MiB, and a 64 MiB file for the digest."""
import base64
import os
import random
import subprocess
import sys

out = sys.argv[1]
tree = os.path.join(out, "tree")
archive = os.path.join(out, "bench.zip")
digest_input = os.path.join(out, "md5-64MiB.bin")
rng = random.Random(11)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]

if not os.path.exists(archive):
    for i in range(2000):
        folder = os.path.join(tree, "d%02d" % (i % 40))
        os.makedirs(folder, exist_ok=True)
        text = b" ".join(rng.choice(words) for _ in range(rng.randint(200, 6000)))
        with open(os.path.join(folder, "f%04d.txt" % i), "wb") as f:
            f.write(text)
    # One large file: base64 of random bytes, which deflate shrinks by a quarter only.
    with open(os.path.join(tree, "large.bin"), "wb") as f:
        for _ in range(96):
            f.write(base64.b64encode(os.urandom(786432)))
    subprocess.run(["zip", "-q", "-r", archive, "."], cwd=tree, check=True)

if not os.path.exists(digest_input):
    with open(digest_input, "wb") as f:
        for _ in range(64):
            f.write(os.urandom(1 << 20))
