"""Editing a hand-written client ID file from the menu writes it back, byte for byte."""
import os

from harness import ConsoleTest, main, wait_until

HAND_WRITTEN = (b"* client seven, edited by hand\n"
                b"log=zempral.log\n"
                b"pw=alpha\npw=bravo\n"
                b"cmd=tallyd  client7\ncmd=net use x:\n"
                b"dload=null\ndload=tools\n"
                b"cmd=echo done\n")


def put_id_file(directory):
    with open(os.path.join(directory, "USERIDS", "client7.id"), "wb") as f:
        f.write(HAND_WRITTEN)


class EditId(ConsoleTest):
    def test_edit_passwords_log_and_dloads(self):
        c = self.start(setup=put_id_file)
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
        c.wait_for("ID to edit").wait_for("CLIENT7.ID")
        self.answer(c, "ID to edit")
        # The comment written by hand is not kept by a save: the console says so first.
        c.wait_for("CLIENT7.ID: SAVE drops").wait_for("1 other line.")
        self.answer(c, "Edit anyway?", key="M-y")  # No is focused: Yes by its letter
        # Two passwords and "< NEW >": add a third.
        c.wait_for("< NEW >")
        rows = c.rows()
        alpha = next(i for i, r in enumerate(rows) if "ALPHA" in r)
        self.assertIn("BRAVO", rows[alpha + 1])
        self.assertIn("< NEW >", rows[alpha + 2])
        c.keys("Down", "Down")
        self.answer(c, "PassWord ?", same_next=True)
        c.wait_for("Enter Password for CLIENT7")
        self.answer(c, "User Password(s) ?", "charlie")
        self.answer(c, "PassWord ?", key="Escape")
        self.answer(c, "Edit LOG name ?", "applog")
        self.answer(c, "Inventory data ?")
        self.answer(c, "OS/2 ?", key="Escape")
        self.answer(c, "before DLOAD attempt", key="Escape")
        c.wait_for("Change DLOADs").keys("Down")
        self.answer(c, "Change DLOADs", same_next=True)
        self.answer(c, "Edit DLOAD list", "office")
        self.answer(c, "Change DLOADs", key="Escape")
        self.answer(c, "after any DLOAD attempt", key="Escape")
        self.answer(c, "SAVE ?")
        data = c.wait_for_bytes("USERIDS/client7.id", HAND_WRITTEN)
        self.assertEqual(data, b"".join(l + b"\r\n" for l in [
            b"******* ZEMPRAL IDentification file for CLIENT7 ******",
            b"*** log file name ***",
            b"LOG=APPLOG.LOG",
            b"*** PassWords for this ID ***",
            b"PW=ALPHA",
            b"PW=BRAVO",
            b"PW=CHARLIE",
            b"*** Commands executed before any file movement ***",
            b"*******  Dummy CMD entry to be edited  *******",
            b"CMD=TALLYD  CLIENT7",
            b"CMD=NULL",
            b"CMD=NET USE X:",
            b"******* NULL DLOAD entry to be edited *******",
            b"DLOAD=NULL",
            b"DLOAD=TOOLS",
            b"DLOAD=OFFICE",
            b"*** Commands executed after any file movement ***",
            b"*******  Dummy CMD entry to be edited  *******",
            b"CMD=NULL",
            b"CMD=ECHO DONE",
        ]))
        # Back over the file chosen; the folder's lock beside it.
        self.assertEqual(sorted(os.listdir(os.path.join(c.dir, "USERIDS"))),
                         [".zemadm.lock", "client7.id"])
        # Back in the menu loop, in the program's directory: Alt-X ends normally.
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)

    def test_enter_through_the_wizard_keeps_the_file(self):
        # As the console writes it, for an OS/2 client: Enter at every question, Cont at
        # every list, and the file comes back byte for byte.
        lines = [b"******* ZEMPRAL IDentification file for CLIENT7 ******",
                 b"*** log file name ***", b"LOG=ZEMPRAL.LOG",
                 b"*** PassWords for this ID ***", b"PW=ALPHA",
                 b"*** Commands executed before any file movement ***",
                 b"*******  Dummy CMD entry to be edited  *******",
                 b"CMD=TALLYO  CLIENT7", b"CMD=NULL",
                 b"******* NULL DLOAD entry to be edited *******", b"DLOAD=NULL",
                 b"DLOAD=TOOLS",
                 b"*** Commands executed after any file movement ***",
                 b"*******  Dummy CMD entry to be edited  *******", b"CMD=NULL"]
        original = b"".join(l + b"\r\n" for l in lines)

        def put(d):
            with open(os.path.join(d, "USERIDS", "CLIENT7.ID"), "wb") as f:
                f.write(original)
            os.utime(os.path.join(d, "USERIDS", "CLIENT7.ID"), (1, 1))
        c = self.start(setup=put)
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
        self.answer(c, "ID to edit")
        self.answer(c, "PassWord ?", key="Escape")
        self.answer(c, "Edit LOG name ?")
        self.answer(c, "Inventory data ?")
        self.answer(c, "OS/2 ?")
        self.answer(c, "before DLOAD attempt", key="Escape")
        self.answer(c, "Change DLOADs", key="Escape")
        self.answer(c, "after any DLOAD attempt", key="Escape")
        self.answer(c, "SAVE ?")
        wait_until(lambda: os.stat(os.path.join(c.dir, "USERIDS", "CLIENT7.ID")).st_mtime >= 2,
                   what="the save")
        self.assertEqual(c.file("USERIDS/CLIENT7.ID"), original)
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)

    def test_cancelled_file_dialog_writes_nothing(self):
        c = self.start(setup=put_id_file)
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
        self.answer(c, "ID to edit", key="Escape")
        self.answer(c, "ID edit canceled")
        self.assertEqual(c.file("USERIDS/client7.id"), HAND_WRITTEN)
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)


if __name__ == "__main__":
    main()
