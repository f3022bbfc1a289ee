#!/usr/bin/env python3
"""Writes the broken update builds that the stand-in platform offers beside the good one.

    make-bad-updates.py UPDATE_EXE FOLDER

update-errorpage.exe  an HTML error page, as a misconfigured server sends it with status 200
update-cut.exe        the first half of the good update build: a download that stopped early
"""
import os
import sys

ERROR_PAGE = (b"<html><head><title>503 Service Unavailable</title></head>"
              b"<body><h1>Service Unavailable</h1><p>The download server is busy.</p></body></html>\n")


def main(update_exe, folder):
    with open(update_exe, "rb") as f:
        build = f.read()
    outputs = {
        "update-errorpage.exe": ERROR_PAGE,
        "update-cut.exe": build[:len(build) // 2],
    }
    for name, data in outputs.items():
        path = os.path.join(folder, name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
