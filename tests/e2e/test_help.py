"""F1 opens the help window over the console; Esc closes it."""
import os

from harness import ConsoleTest, main


class Help(ConsoleTest):
    def test_f1_opens_help_and_esc_closes_it(self):
        c = self.start()
        c.keys("F1").wait_for("ZEMPRAL administration console")
        rows = c.rows()
        # The 52x14 window centred on the screen, its title on the top frame row.
        self.assertIn("═ Help ═", rows[5], "\n".join(rows))
        self.assertEqual(rows[5][14], "╔")
        self.assertEqual(rows[18][14], "╚")
        c.keys("Escape").wait_gone("ZEMPRAL administration console")
        self.assertNotIn("═ Help ═", c.screen())
        # Still at the top level: the menus answer and Alt-X ends the program.
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)


class HelpWhereYouAre(ConsoleTest):
    def test_f1_in_a_wizard_shows_the_step(self):
        c = self.start()
        c.keys("M-c").wait_for("Create ID").keys("Enter").wait_for("User ID ?")
        c.keys("F1").wait_for("Create ID: the ID")
        self.assertIn("DOS device name", c.screen())
        c.keys("Escape").wait_gone("Create ID: the ID")
        self.answer(c, "User ID ?", "x1")
        c.wait_for("LOG name ?").keys("F1").wait_for("Create ID: the LOG file name")
        c.keys("Escape").wait_gone("Create ID: the LOG file name")
        c.keys("Escape").wait_for("ID creation canceled")
        c.keys("F1").wait_for("Create ID: the LOG file name")  # the box takes its step's
        c.keys("Escape").wait_gone("Create ID: the LOG file name")
        c.keys("Enter").wait_gone("ID creation canceled")
        # The file-open dialog of Edit existing ID has its own topic.
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter").wait_for("ID to edit")
        c.keys("F1").wait_for("Edit existing ID: the file")
        c.keys("Escape").wait_gone("Edit existing ID: the file")
        c.keys("Escape").wait_for("ID edit canceled").keys("Enter").wait_gone("ID edit canceled")
        # Back at the top level: the overview again.
        c.keys("F1").wait_for("ZEMPRAL administration console")
        c.keys("Escape").wait_gone("ZEMPRAL administration console").keys("M-x")
        self.assertEqual(c.exit_status(), 0)


class HelpFileOfAnotherKind(ConsoleTest):
    def test_a_fifo_named_like_the_help_file_is_refused_at_once(self):
        c = self.start(with_help=False,
                       setup=lambda d: os.mkfifo(os.path.join(d, "zemadm.hlp")))
        c.keys("F1").wait_for("Cannot open Help File!")
        c.keys("Enter").wait_gone("Cannot open Help File!")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)


class NoHelpFile(ConsoleTest):
    def test_f1_in_a_pull_down_shows_one_box_and_the_menu_stays(self):
        c = self.start(with_help=False)
        c.keys("M-c").wait_for("Create DLOAD").keys("F1").wait_for("Cannot open Help File!")
        c.keys("Enter").wait_gone("Cannot open Help File!")
        c.settle()  # a second box would be up by now
        self.assertNotIn("Cannot open Help File!", c.screen())
        self.assertIn("│ Create ID    │", c.rows()[2])
        c.keys("Escape").wait_gone("Create DLOAD").keys("M-x")
        self.assertEqual(c.exit_status(), 0)


if __name__ == "__main__":
    main()
