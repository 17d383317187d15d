"""The console on the terminals administrators use: menus, a wizard, help and the exit, with the
palette each terminal gets and plain ASCII where the locale is not UTF-8."""
import unittest

from harness import main
from shell_console import ShellConsoleTest

# Colours of three cells as the terminal is told them: the desktop, a menu bar letter and a
# highlighted menu bar letter. (fg, bg, bold, underline, reverse); 256-colour numbers as "5;n".
COLOUR_256 = {"desktop": ("5;19", "5;248", False, False, False),   # 0x71 blue on light gray
              "menu": ("5;16", "5;248", False, False, False),      # 0x70 black on light gray
              "hot": ("5;124", "5;248", False, False, False)}      # 0x74 red on light gray
COLOUR_8 = {"desktop": ("4", "7", False, False, False),
            "menu": ("0", "7", False, False, False),
            "hot": ("1", "7", False, False, False)}
# Monochrome palette: a light background shows as reverse video, the intensity bit as bold.
MONO = {"desktop": (None, None, False, False, True),
        "menu": (None, None, False, False, True),
        "hot": (None, None, True, False, True)}
# Black-and-white palette with NO_COLOR: no hues; the desktop (0x77, a light background)
# shows in reverse video as a monochrome screen shows it.
BLACK_WHITE_DESKTOP = (None, None, False, False, True)

TERMINALS = [
    # name, environment, expected cells, ASCII only
    ("xterm-256color", {"TERM": "xterm-256color"}, COLOUR_256, False),
    ("xterm", {"TERM": "xterm"}, COLOUR_8, False),
    ("screen-256color", {"TERM": "screen-256color"}, COLOUR_256, False),
    ("linux", {"TERM": "linux"}, COLOUR_8, False),
    ("vt100", {"TERM": "vt100"}, MONO, False),
    ("LANG=C", {"TERM": "xterm-256color", "LANG": "C"}, COLOUR_256, True),
    ("LC_ALL=POSIX", {"TERM": "linux", "LC_ALL": "POSIX"}, COLOUR_8, True),
    ("NO_COLOR", {"TERM": "xterm-256color", "NO_COLOR": "1"},
     {"desktop": BLACK_WHITE_DESKTOP}, False),
]

DESKTOP_CELL = (12, 40)
MENU_CELL = (0, 6)     # the r of "Create"
HOT_CELL = (0, 5)      # its highlighted C


class Terminals(ShellConsoleTest):
    def check_screen(self, c, ascii_only):
        """Waits for the screen to settle and checks its characters."""
        text = c.screen()
        if ascii_only:
            odd = sorted({ch for ch in text if ord(ch) > 127})
            self.assertEqual(odd, [], "characters above 127 on an ASCII terminal:\n" + text)
        return text

    def run_terminal(self, env, cells, ascii_only):
        c = self.start(env=env)
        rows = c.styled_rows()
        for where, (row, col) in (("desktop", DESKTOP_CELL), ("menu", MENU_CELL),
                                  ("hot", HOT_CELL)):
            if where in cells:
                self.assertEqual(rows[row][col][1], cells[where], where)
        self.assertTrue(c.rows()[0].lstrip().startswith("=" if ascii_only else "≡"))
        self.check_screen(c, ascii_only)

        c.keys("M-c").wait_for("Create DLOAD")
        self.check_screen(c, ascii_only)
        c.keys("Enter").wait_for("User ID ?")
        self.assertIn("Please enter the ID", self.check_screen(c, ascii_only))
        c.keys("Escape").wait_for("ID creation canceled")
        self.assertIn("Cancel", self.check_screen(c, ascii_only))
        c.keys("Enter").wait_gone("ID creation canceled")

        c.keys("F1").wait_for("ZEMPRAL administration console")
        self.check_screen(c, ascii_only)
        c.keys("Escape").wait_gone("ZEMPRAL administration console")

        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(c.stderr(), "")


def add_terminal_test(name, env, cells, ascii_only):
    def test(self):
        self.run_terminal(env, cells, ascii_only)
    test.__name__ = "test_" + name.replace("-", "_").replace("=", "_").lower()
    setattr(Terminals, test.__name__, test)


for terminal in TERMINALS:
    add_terminal_test(*terminal)


class InsideGnuScreen(ShellConsoleTest):
    def test_no_mouse_so_a_lone_esc_closes_a_menu(self):
        # Told by screen's own answer: STY left empty, TERM as people set it.
        c = self.start(env={"TERM": "xterm-256color", "STY": ""}, runner="screen")
        self.assertEqual(c.flags()["mouse_any_flag"], "0", "screen would hold a lone Esc")
        c.keys("M-c").wait_for("Create DLOAD")
        c.keys("Escape").wait_gone("Create DLOAD", timeout=2)
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)


class NoUsableTerminal(ShellConsoleTest):
    def test_without_a_terminal_or_with_an_unknown_one_ends_with_status_1(self):
        # Piped: no terminal at all.
        c = self.start(ready="", dismiss_start=False, before="exec </dev/null;")
        self.assertEqual(c.exit_status(), 1)
        self.assertIn("must be a terminal", c.stderr())
        self.assertEqual(sorted(c.listing()), ["DLOADS/", "USERIDS/", "zemadm", "zemadm.hlp"])
        # A terminal type terminfo does not know.
        c = self.start(ready="", dismiss_start=False, env={"TERM": "no-such-terminal"})
        self.assertEqual(c.exit_status(), 1)
        self.assertIn("no-such-terminal", c.stderr())
        self.assertEqual(c.flags()["alternate_on"], "0")


class BlackAndWhite(ShellConsoleTest):
    def test_no_color_sends_no_hue(self):
        c = self.start(env={"TERM": "xterm-256color", "NO_COLOR": "1"})
        grays = {None, "0", "7", "8", "15", "5;16", "5;231", "5;248", "5;240"}
        hues = {s[0] for row in c.styled_rows() for _, s in row} | \
               {s[1] for row in c.styled_rows() for _, s in row}
        self.assertLessEqual(hues, grays)


if __name__ == "__main__":
    main()
