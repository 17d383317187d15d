"""What the administrator sees must tell things apart and do what it shows: hot letters, input
lines, focus and disabled items without colours; a button pressed before F1; wide pick lists."""
import os

from harness import main, tmux
from shell_console import ShellConsoleTest


def with_files(directory):
    os.mkdir(os.path.join(directory, "FILES"))
    for name in ("A.TXT", "B.TXT", "C.TXT"):
        with open(os.path.join(directory, "FILES", name), "w") as f:
            f.write(name)


class WithoutColours(ShellConsoleTest):
    """Pairs of cells (row, column) at 80x25 that must not look alike."""

    TOP = [("menu bar hot letter", (0, 5), (0, 6)),
           ("status line hot letter", (24, 1), (24, 7)),
           ("disabled status item", (24, 22), (24, 7))]
    PULL_DOWN = [("pull-down hot letter", (4, 13), (4, 6)),
                 ("focused pull-down item", (2, 6), (4, 6)),
                 ("open menu bar item", (0, 6), (0, 12))]
    PROMPT = [("input line", (13, 36), (8, 30)),
              ("default button hot letter", (16, 32), (16, 33)),
              ("button hot letter", (16, 43), (16, 44))]
    FOCUSED_BUTTON = [("focused button", (16, 44), (16, 33))]

    def check(self, c, pairs):
        rows = c.styled_rows(dim=True)
        for name, a, b in pairs:
            with self.subTest(pair=name):
                self.assertNotEqual(rows[a[0]][a[1]][1], rows[b[0]][b[1]][1],
                                    "%s: %r and %r look alike\n%s"
                                    % (name, rows[a[0]][a[1]][0], rows[b[0]][b[1]][0],
                                       c.screen()))

    def run_terminal(self, env):
        c = self.start(env=env, setup=with_files)
        self.check(c, self.TOP)
        c.keys("M-c").wait_for("Create DLOAD")
        self.check(c, self.PULL_DOWN)
        c.keys("Enter").wait_for("User ID ?")
        self.check(c, self.PROMPT)
        c.keys("Tab", "Tab")
        self.check(c, self.FOCUSED_BUTTON)
        c.keys("Escape").wait_for("ID creation canceled").keys("Enter")
        c.wait_gone("ID creation canceled")
        c.keys("M-c").wait_for("Create DLOAD").keys("Down", "Enter")
        c.wait_for("Name DLOAD").type("tools").keys("Enter")
        c.wait_for("Distribution Directory").type("FILES\\*.*").keys("Enter")
        c.wait_for("Toggle files to include")
        rows = c.rows()
        first = next(i for i, r in enumerate(rows) if "TXT" in r)
        col = rows[first].index("TXT")
        self.check(c, [("focused list item", (first, col), (first + 1, col))])

    def test_no_color(self):
        self.run_terminal({"TERM": "xterm-256color", "NO_COLOR": "1"})


class ButtonHeldThroughHelp(ShellConsoleTest):
    def click(self, c, x, y, down=True):
        tmux("send-keys", "-t", c.session, "-l",
             "\x1b[<0;%d;%d%s" % (x + 1, y + 1, "M" if down else "m"))
        c.settle()

    def test_a_later_click_on_yes_saves(self):
        c = self.start()
        c.keys("M-c").wait_for("Create DLOAD").keys("Enter")
        c.wait_for("User ID ?").type("abc").keys("Enter")
        c.wait_for("LOG name ?").keys("Enter")
        c.wait_for("User Password(s) ?").type("pw1").keys("Enter").wait_gone("PW1")
        c.keys("Enter").wait_for("Inventory data ?").keys("Escape")
        c.wait_for("execute before").keys("Enter")
        c.wait_for("DLOAD name(s) ?").keys("Enter")
        c.wait_for("execute after").keys("Enter")
        c.wait_for("SAVE ?")
        rows = c.rows()
        no = next((i, r.index(" No ") + 2) for i, r in enumerate(rows) if " No " in r)
        yes = next((i, r.index(" Yes ") + 2) for i, r in enumerate(rows) if " Yes " in r)
        # Held on No, F1; released in the help window, which Esc closes.
        self.click(c, no[1], no[0])
        c.keys("F1").wait_for("═ Help ═")
        self.click(c, no[1], no[0], down=False)
        c.keys("Escape").wait_gone("═ Help ═")
        self.assertIn("SAVE ?", c.screen(), "No was not pressed")
        self.assertNotIn("▄▄▄", c.screen(), "No does not look pressed")
        self.click(c, yes[1], yes[0])
        self.click(c, yes[1], yes[0], down=False)
        c.wait_gone("SAVE ?")
        c.wait_for_file("USERIDS/ABC.ID")


def id_file_with(commands):
    def setup(directory):
        with open(os.path.join(directory, "USERIDS", "client7.id"), "wb") as f:
            f.write(b"log=zempral.log\npw=alpha\n")
            f.write(b"".join(b"cmd=" + c + b"\n" for c in commands))
            f.write(b"dload=null\n")
    return setup


class PickListWidth(ShellConsoleTest):
    def commands_pick_list(self, commands):
        c = self.start(setup=id_file_with(commands))
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
        c.wait_for("ID to edit").wait_for("CLIENT7.ID")
        self.answer(c, "ID to edit")
        self.answer(c, "PassWord ?", key="Escape")
        self.answer(c, "Edit LOG name ?")
        self.answer(c, "Inventory data ?", key="M-y")  # the file has none: No is focused
        self.answer(c, "OS/2 ?", key="Escape")
        c.wait_for("before DLOAD attempt")
        return c

    def test_a_long_command_keeps_the_dialog_on_the_screen(self):
        c = self.commands_pick_list([b"net use " + b"x" * 242])
        rows = c.rows()
        top = next(i for i, r in enumerate(rows) if "Command" in r)
        self.assertTrue(rows[top].startswith("╔") and rows[top].endswith("╗"), rows[top])
        self.assertTrue(any("< NEW >" in r for r in rows), c.screen())
        self.assertTrue(any("  Edit  " in r for r in rows), c.screen())
        self.assertTrue(any("  Cont  " in r for r in rows), c.screen())
        self.assertTrue(any(" NET USE XXXX" in r for r in rows))
        self.answer(c, "before DLOAD attempt", key="Escape")

    def test_short_commands_leave_the_message_readable(self):
        c = self.commands_pick_list([b"c%d" % i for i in range(1, 26)])
        screen = c.screen()
        self.assertIn("Change commands executed", screen)
        self.assertIn(" before DLOAD attempt", screen)
        rows = c.rows()
        line = next(i for i, r in enumerate(rows) if "Change commands executed" in r)
        self.assertIn("before DLOAD attempt", rows[line + 1])


if __name__ == "__main__":
    main()
