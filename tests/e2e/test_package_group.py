"""The Debian package for administrators who are not root: installed, USERIDS and DLOADS belong
to the group zempral (setgid, 2775) and a member of it saves through zemctl; removing and
purging the package leave every definition file in place. dpkg runs for real, in a mount
namespace whose /etc, /usr, /var and /opt are overlays, so the machine itself is not touched."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BINARY, main

BUILD = os.path.dirname(os.path.dirname(os.path.abspath(BINARY))) if BINARY else ""

SCENARIO = r"""
set -eu
for d in etc usr var opt; do
  mkdir -p "$WORK/$d.up" "$WORK/$d.work"
  mount -t overlay overlay -o "lowerdir=/$d,upperdir=$WORK/$d.up,workdir=$WORK/$d.work" "/$d"
done
rm -rf /opt/zemadm
# A definition root wrote before the package had the group.
mkdir -p /opt/zemadm/USERIDS
printf 'PW=OLD\r\n' > /opt/zemadm/USERIDS/OLD.ID
dpkg -i "$DEB" >/dev/null 2>&1 || { dpkg -i "$DEB"; exit 1; }
echo "group: $(getent group zempral | cut -d: -f1)"
echo "dirs: $(stat -c '%a %U %G' /opt/zemadm/USERIDS) / $(stat -c '%a %U %G' /opt/zemadm/DLOADS)"
echo "old: $(stat -c '%a %G' /opt/zemadm/USERIDS/OLD.ID)"
useradd --no-create-home --groups zempral admin1
printf 'pw1\n' > "$WORK/pw"; chmod 644 "$WORK/pw"; chmod 755 "$WORK"
# The administrator's own state directory: a file root owns is written in place, after a backup.
mkdir "$WORK/state"; chown admin1 "$WORK/state"
runuser -u admin1 -- /usr/bin/zemctl id create CLIENT7 --passwords-from "$WORK/pw"
runuser -u admin1 -- env XDG_STATE_HOME="$WORK/state" /usr/bin/zemctl id set OLD --passwords-from "$WORK/pw"
echo "new: $(stat -c '%a %U %G' /opt/zemadm/USERIDS/CLIENT7.ID)"
echo "set: $(stat -c '%a %G' /opt/zemadm/USERIDS/OLD.ID)"
useradd --no-create-home outsider
echo "outsider: $(runuser -u outsider -- /usr/bin/zemctl id create X --passwords-from "$WORK/pw" 2>&1; echo $?)"
dpkg -r zemadm >/dev/null 2>&1
echo "removed: $(ls /opt/zemadm/USERIDS | tr '\n' ' ')"
dpkg -P zemadm >/dev/null 2>&1
echo "purged: $(ls /opt/zemadm/USERIDS | tr '\n' ' ')$(dpkg-statoverride --list /opt/zemadm/USERIDS || true)"
echo "binary: $(ls /opt/zemadm/zemctl 2>&1 | grep -c 'No such')"
"""


def namespaces_work():
    if os.geteuid() != 0 or not shutil.which("unshare") or not shutil.which("dpkg"):
        return False
    work = tempfile.mkdtemp()
    try:
        script = ("mkdir -p %s/u %s/w && mount -t overlay overlay -o lowerdir=/opt,upperdir=%s/u,"
                  "workdir=%s/w /opt" % ((work,) * 4))
        return subprocess.run(["unshare", "-m", "sh", "-c", script],
                              capture_output=True).returncode == 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


class PackageGroup(unittest.TestCase):
    @unittest.skipUnless(shutil.which("cpack") and namespaces_work(),
                         "needs root, cpack, dpkg and overlay mounts")
    def test_administrators_in_the_group_save_and_the_files_outlive_the_package(self):
        work = tempfile.mkdtemp(prefix="zemadm-pkg-")
        self.addCleanup(shutil.rmtree, work, True)
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                        "-B", os.path.join(work, "deb")], check=True, capture_output=True)
        deb = [f for f in os.listdir(os.path.join(work, "deb")) if f.endswith(".deb")][0]
        r = subprocess.run(["unshare", "-m", "bash", "-c", SCENARIO], capture_output=True,
                           text=True, timeout=300,
                           env=dict(os.environ, WORK=work, DEB=os.path.join(work, "deb", deb)))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        out = r.stdout
        self.assertIn("group: zempral\n", out)
        self.assertIn("dirs: 2775 root zempral / 2775 root zempral\n", out)
        self.assertIn("old: 664 zempral\n", out)
        self.assertIn("new: 664 admin1 zempral\n", out)
        self.assertIn("set: 664 zempral\n", out)
        self.assertRegex(out, r"outsider: Runtime error 005: [^\n]*\n77\n")
        self.assertIn("removed: CLIENT7.ID OLD.ID \n", out)
        self.assertIn("purged: CLIENT7.ID OLD.ID \n", out)
        self.assertIn("binary: 1\n", out)


if __name__ == "__main__":
    main()
