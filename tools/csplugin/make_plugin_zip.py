#!/usr/bin/env python3
"""Packs the customer-service plug-in and its companion libraries into the client's PLUGIN archive.

    make_plugin_zip.py OUT.zip FILE...

Each file is stored under its own name, deflated, in the order given.
"""
import os
import sys
import zipfile


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in argv[2:]:
            archive.write(path, os.path.basename(path))
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
