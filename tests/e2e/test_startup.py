"""The console starts, shows its menus and ends as an administrator expects."""
from harness import VERSION, ConsoleTest, main


class Startup(ConsoleTest):
    def test_start_message_then_about(self):
        c = self.start(dismiss_start=False)
        c.wait_for("Start Message")
        self.assertIn("zemadm " + VERSION, c.screen())
        c.keys("Enter").wait_gone("Start Message")
        # The menu at the left end of the bar has no letter: open Create and move left.
        c.keys("M-c", "Left").wait_for("About").keys("Enter").wait_for("version " + VERSION)
        rows = c.rows()
        self.assertTrue(any("Copyright (c) 2026 The zemadm developers" in r for r in rows))
        c.keys("Escape").wait_gone("version " + VERSION)

    def test_menu_bar_and_status_line(self):
        c = self.start()
        rows = c.rows()
        self.assertTrue(rows[0].startswith("  ≡  Create  Edit  Quit"), rows[0])
        self.assertIn("Alt-X Exit  F1 Help", rows[24])
        self.assertIn("░░░░", rows[12])

    def test_alt_c_opens_create(self):
        c = self.start()
        c.keys("M-c").wait_for("Create DLOAD")
        rows = c.rows()
        self.assertIn("│ Create ID    │", rows[2])
        self.assertIn("├──────────────┤", rows[3])
        c.keys("Escape").wait_gone("Create DLOAD")

    def test_alt_x_ends_with_status_0(self):
        c = self.start()
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)

    def test_quit_menu_ends_with_status_0(self):
        c = self.start()
        c.keys("M-q").wait_for("│ Quit").keys("Enter")
        self.assertEqual(c.exit_status(), 0)


if __name__ == "__main__":
    main()
