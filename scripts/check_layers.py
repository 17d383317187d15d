#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it must not reach, where the build
cannot see it.

Each library's include directories show it only its own folder and, through what it links, the
folders below (CMakeLists.txt), so a wrong include in a compiled file fails to compile. The
compiler cannot see:
  - includes found beside the including file ("help/x.h" in platform/, "../x.h"), which it
    takes before any include directory;
  - headers, which it judges only with the include directories of whoever includes them;
  - test helpers, which every test program finds under tests/.
The layers, as the libraries link (tests/<folder> is the layer of src/<folder>):
    app -> clientid, dload -> dialogs -> filedlg -> platform -> platform/drivers -> dos
    app, tools -> platform/help -> platform
    clientid, dload, ctl -> definitions -> dos"""
import os
import re
import sys

LINKS = {
    "dos": [],
    "platform/drivers": ["dos"],
    "platform": ["platform/drivers"],
    "platform/help": ["platform"],
    "definitions": ["dos"],
    "filedlg": ["platform"],
    "dialogs": ["filedlg"],
    "clientid": ["dialogs", "definitions"],
    "dload": ["dialogs", "definitions"],
    "app": ["clientid", "dload", "platform/help"],
    "ctl": ["definitions"],
    # Each fuzz target and benchmark links one library (their CMakeLists.txt); their helpers
    # may serve any of them.
    "tests/fuzz": ["app", "ctl"],
    # The end-to-end tests' preloaded helpers link none of ours.
    "tests/e2e": [],
    "bench": ["app", "ctl"],
    "tools": ["platform/help"],
}
TEST_FOLDERS = {"console": "app", "fuzz": "tests/fuzz", "e2e": "tests/e2e"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def below(layer):
    """The layer and every layer it reaches through its links."""
    seen = {layer}
    todo = [layer]
    while todo:
        for lower in LINKS[todo.pop()]:
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def layer_of(path):
    """The layer of a file: its folder under src/ or tests/, the deepest that is a layer."""
    parts = path.split(os.sep)
    if parts[0] in ("bench", "tools"):
        return parts[0]
    if parts[0] not in ("src", "tests") or len(parts) < 3:
        return None
    folders = parts[1:-1]
    if parts[0] == "tests" and folders[0] in TEST_FOLDERS:
        return TEST_FOLDERS[folders[0]]
    for n in range(len(folders), 0, -1):
        name = "/".join(folders[:n])
        if name in LINKS:
            return name
    return None


def target_of(path, spelled):
    """The file an include names: beside the including file first, as the compiler looks,
    then under src/ or tests/. Second value: whether it was found beside the file."""
    local = os.path.normpath(os.path.join(os.path.dirname(path), spelled))
    if os.path.isfile(local):
        return local, True
    for root in ("src", "tests"):
        rooted = os.path.join(root, spelled)
        if os.path.isfile(rooted):
            return rooted, False
    return None, False


def check(path, layer):
    bad = []
    allowed = below(layer)
    header = path.endswith(".h")
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            where = "%s:%d: %s" % (path, number, line.strip())
            if ".." in m.group(1).split("/"):
                bad.append("%s climbs out of its folder; spell it from src/ or tests/" % where)
                continue
            target, beside = target_of(path, m.group(1))
            if target is None or not (beside or header or path.startswith("tests" + os.sep)):
                continue  # the compiler judges it with the library's include directories
            reached = layer_of(target)
            if reached not in allowed:
                bad.append("%s reaches %s/" % (where, reached))
    return bad


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(top)
    bad = []
    for folder in sorted(os.listdir("src")):
        if folder not in LINKS:
            bad.append("src/%s: a folder without a place in the layers" % folder)
    for top_folder in ("src", "tests", "bench", "tools"):
        for root, _, files in os.walk(top_folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                layer = layer_of(path)
                if layer is None:
                    bad.append("%s: a file without a place in the layers" % path)
                else:
                    bad += check(path, layer)
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
