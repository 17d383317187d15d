"""Creating a client ID from the menu writes its ID file."""
import os

from harness import ConsoleTest, main


class CreateId(ConsoleTest):
    def test_whole_wizard_writes_the_id_file(self):
        c = self.start()
        c.keys("M-c").wait_for("Create ID").keys("Enter")
        self.answer(c, "User ID ?", "client7")
        self.answer(c, "LOG name ?")  # the initial ZEMPRAL
        c.wait_for("Enter Password for CLIENT7")
        self.answer(c, "User Password(s) ?", "secret1", same_next=True)
        self.answer(c, "User Password(s) ?")
        self.answer(c, "Inventory data ?")
        self.answer(c, "OS/2 ?", key="Escape")
        self.answer(c, "SHELLed Command ?", "net use x:", same_next=True)
        self.answer(c, "SHELLed Command ?")
        self.answer(c, "DLOAD name(s) ?", "tools", same_next=True)
        self.answer(c, "DLOAD name(s) ?")
        self.answer(c, "SHELLed Command ?")
        self.answer(c, "SAVE ?")
        c.wait_for_file(os.path.join("USERIDS", "CLIENT7.ID"))
        self.assertEqual(c.file("USERIDS/CLIENT7.ID"), b"".join(l + b"\r\n" for l in [
            b"******* ZEMPRAL IDentification file for CLIENT7 ******",
            b"*** log file name ***",
            b"LOG=ZEMPRAL.LOG",
            b"*** PassWords for this ID ***",
            b"PW=SECRET1",
            b"*** Commands executed before any file movement ***",
            b"*******  Dummy CMD entry to be edited  *******",
            b"CMD=TALLYD  CLIENT7",
            b"CMD=NULL",
            b"CMD=NET USE X:",
            b"******* NULL DLOAD entry to be edited *******",
            b"DLOAD=NULL",
            b"DLOAD=TOOLS",
            b"*** Commands executed after any file movement ***",
            b"*******  Dummy CMD entry to be edited  *******",
            b"CMD=NULL",
        ]))
        # Back in the menu loop: Alt-X still ends the program normally.
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)


if __name__ == "__main__":
    main()
