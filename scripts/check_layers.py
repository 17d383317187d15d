#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder it must not reach.

The folders link one way:
    app -> clientid, dload -> dialogs -> filedlg -> platform -> dos
    clientid, dload -> definitions -> dos
and the tools reach only what they are built on."""
import os
import re
import sys

ALLOWED = {
    "dos": {"dos"},
    "platform": {"platform", "dos"},
    "definitions": {"definitions", "dos"},
    "filedlg": {"filedlg", "platform", "dos"},
    "dialogs": {"dialogs", "filedlg", "platform", "dos"},
    "clientid": {"clientid", "dialogs", "filedlg", "definitions", "platform", "dos"},
    "dload": {"dload", "dialogs", "filedlg", "definitions", "platform", "dos"},
    "app": {"app", "clientid", "dload", "dialogs", "filedlg", "definitions", "platform", "dos"},
    "ctl": {"ctl", "definitions", "dos"},
}
TOOLS = {"zemhelpc.cpp": {"platform", "dos"}, "zemctl.cpp": {"ctl", "definitions", "dos"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def check(path, allowed):
    bad = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m and m.group(1) not in allowed:
                bad.append("%s:%d: %s reaches %s/" % (path, number, line.strip(), m.group(1)))
    return bad


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(top)
    bad = []
    for folder in sorted(os.listdir("src")):
        if folder not in ALLOWED:
            bad.append("src/%s: a folder without a place in the layers" % folder)
            continue
        for root, _, files in os.walk(os.path.join("src", folder)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    bad += check(os.path.join(root, name), ALLOWED[folder])
    for name, allowed in TOOLS.items():
        path = os.path.join("tools", name)
        if os.path.exists(path):
            bad += check(path, allowed)
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
