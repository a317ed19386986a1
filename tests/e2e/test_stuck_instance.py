"""A later start while the running shell is stopped (SIGSTOP): it gives up
after a few seconds, says on stderr that the running Vexmor does not answer,
and exits with status 1, without an abort or a core dump."""

import os
import signal
import time
import unittest

from harness import ShellTestCase, page


class StuckInstanceTest(ShellTestCase):
    def test_a_start_beside_a_stopped_instance_gives_up_with_status_1(self):
        shell, window = self.open_shell_on(page("start"))
        os.kill(shell.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, shell.pid, signal.SIGCONT)

        started = time.monotonic()
        second = self.start_shell()
        self.assertEqual(second.wait(timeout=15), 1, second.output())
        self.assertLess(time.monotonic() - started, 10, "waited as long as the bus does")
        self.assertIn("the running Vexmor does not answer", second.output())

        # Running again, the first instance takes later starts as before.
        os.kill(shell.pid, signal.SIGCONT)
        third = self.start_shell()
        self.assertEqual(third.wait(timeout=15), 0, third.output())
        self.assertIsNone(shell.process.poll(), "the running instance ended")


if __name__ == "__main__":
    unittest.main(verbosity=2)
