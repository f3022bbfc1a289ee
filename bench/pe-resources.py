#!/usr/bin/env python3
"""Lists the sections of a PE executable and its resources by type (count and bytes), with every
resource of 10 KiB or more on a line of its own. Reads only the headers and the resource directory."""
import struct
import sys

NAMED_TYPES = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 4: "MENU", 5: "DIALOG", 6: "STRING", 9: "ACCELERATOR",
               10: "RCDATA", 12: "GROUP_CURSOR", 14: "GROUP_ICON", 16: "VERSION", 24: "MANIFEST"}


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(count):
        name, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, table + 40 * i)
        yield name.rstrip(b"\0").decode(), vaddr, vsize, raddr, rsize


def label(data, base, entry_id):
    if entry_id & 0x80000000:
        offset = base + (entry_id & 0x7FFFFFFF)
        length = struct.unpack_from("<H", data, offset)[0]
        return data[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
    return entry_id


def entries(data, base, offset):
    named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
    for i in range(named + numbered):
        entry_id, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        yield label(data, base, entry_id), target


def main(path):
    data = open(path, "rb").read()
    rsrc = [s for s in sections(data) if s[0] == ".rsrc"]
    print("%s: %d bytes (%.2f MiB)" % (path, len(data), len(data) / 1048576))
    for name, vaddr, vsize, raddr, rsize in sections(data):
        print("  section %-8s %10d bytes" % (name, rsize))
    if not rsrc:
        return
    _, vaddr, _, raddr, _ = rsrc[0]
    rows = []
    for type_id, type_target in entries(data, raddr, 0):
        for name_id, name_target in entries(data, raddr, type_target & 0x7FFFFFFF):
            for lang, leaf in entries(data, raddr, name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, raddr + leaf)
                rows.append((NAMED_TYPES.get(type_id, type_id), name_id, lang, size))
    by_type = {}
    for kind, _, _, size in rows:
        count, total = by_type.get(kind, (0, 0))
        by_type[kind] = (count + 1, total + size)
    print("  resources by type:")
    for kind, (count, total) in sorted(by_type.items(), key=lambda item: -item[1][1]):
        print("    %-12s %4d of them %10d bytes" % (kind, count, total))
    print("  resources of 10 KiB or more:")
    for kind, name, lang, size in sorted(rows, key=lambda r: -r[3]):
        if size >= 10240:
            print("    %-12s %-16s %10d bytes" % (kind, name, size))
    print("  resources in all: %d bytes in %d resources" % (sum(r[3] for r in rows), len(rows)))


if __name__ == "__main__":
    main(sys.argv[1])
