"""Builds the Debian package for the tests that install it, as a packager does:
dpkg-buildpackage -us -uc -b, with nocheck (the unit and screen tests have run by then).

The sources git knows (tracked, or new and not ignored) are copied to PACKAGE_DIR/src, only
those that changed, and its build folder is kept, so that a second run rebuilds only what changed;
the first run in a fresh build folder builds everything, as on a fresh machine. Run as a
script it builds (the test fixture); deb() builds only when no package is there yet."""
import filecmp
import glob
import os
import shutil
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKAGE_DIR = os.environ.get("ZEM_PACKAGE_DIR", "")
# What the sequence of a build leaves: without it dh runs every step again.
DEBHELPER_STATE = ("debian/debhelper-build-stamp", "debian/files", "debian/.debhelper",
                   "debian/zemadm")


def sources():
    out = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
                          "--exclude-standard"], check=True, capture_output=True).stdout
    return sorted(p for p in out.decode().split("\0")
                  if p and os.path.isfile(os.path.join(SOURCE, p)))


def sync(tree):
    """Copies the changed sources into tree and removes the ones that are gone."""
    manifest = os.path.join(PACKAGE_DIR, "manifest")
    old = set()
    if os.path.exists(manifest):
        with open(manifest) as f:
            old = set(f.read().split("\0")) - {""}
    now = sources()
    for path in old - set(now):
        try:
            os.remove(os.path.join(tree, path))
        except FileNotFoundError:
            pass
    for path in now:
        src, dst = os.path.join(SOURCE, path), os.path.join(tree, path)
        if os.path.exists(dst) and filecmp.cmp(src, dst, shallow=False):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        # A fresh time stamp: the build sees it newer than what it built from the old file.
        shutil.copy(src, dst)
    with open(manifest, "w") as f:
        f.write("\0".join(now))


def build():
    if not PACKAGE_DIR:
        raise RuntimeError("ZEM_PACKAGE_DIR is not set (ctest sets it)")
    tree = os.path.join(PACKAGE_DIR, "src")
    os.makedirs(tree, exist_ok=True)
    sync(tree)
    for path in DEBHELPER_STATE:
        full = os.path.join(tree, path)
        if os.path.isdir(full):
            shutil.rmtree(full)
        elif os.path.exists(full):
            os.remove(full)
    for old in glob.glob(os.path.join(PACKAGE_DIR, "zemadm*")):
        os.remove(old)
    env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck parallel=2")
    log = os.path.join(PACKAGE_DIR, "build.log")
    with open(log, "w") as out:
        r = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b", "-nc",
                            "--build-profiles=nocheck"], cwd=tree, env=env, stdout=out,
                           stderr=subprocess.STDOUT)
    if r.returncode != 0:
        with open(log) as f:
            sys.stderr.write("".join(f.readlines()[-40:]))
        raise RuntimeError("dpkg-buildpackage failed (exit %d); the log: %s" % (r.returncode, log))
    return deb()


def deb():
    """The built package, zemadm_VERSION_ARCH.deb; built first when there is none."""
    found = glob.glob(os.path.join(PACKAGE_DIR, "zemadm_*.deb"))
    if not found:
        return build()
    return found[0]


if __name__ == "__main__":
    print(build())
