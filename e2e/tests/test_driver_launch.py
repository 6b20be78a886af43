"""How the harness starts a program through Wine: a Wine process that never runs the driver is
started again and said so, and a driver that ends without a result fails at once, not after the
whole timeout. A request to the driver (press, find) that Wine never ran is asked again; one the
driver answered is not."""

import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from unittest import mock

from e2e.harness import driver as driver_module
from e2e.harness.driver import Driver


class ScriptedPrefix:
    """Plays WinePrefix.start: each start runs the next behaviour as a Linux process in place of
    Wine. "ends" ends at once without running the driver, "hangs" never gets to it, "runs"
    starts the program and writes its exit code, "started-only" starts it and then ends without
    a result, as a driver ended from outside does."""

    def __init__(self, behaviours):
        self._behaviours = list(behaviours)
        self.processes = []

    def start(self, program, launch, result_file, command_file, started_file, log, error_log):
        behaviour = self._behaviours.pop(0)
        result, started = Path(result_file[2:]), Path(started_file[2:])
        script = {
            "ends": "raise SystemExit(5)",
            "hangs": "import time; time.sleep(120)",
            "runs": f"open({str(started)!r}, 'w').write('pid=1'); "
                    f"open({str(result)!r}, 'w').write('exit=3221225477')",
            "started-only": f"open({str(started)!r}, 'w').write('pid=1')",
        }[behaviour]
        output = open(log, "ab")
        process = subprocess.Popen([sys.executable, "-c", script], stdout=output,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        process.log_file = output
        self.processes.append(process)
        return process


class ScriptedRuns:
    """Plays WinePrefix.run for the driver's requests: each run ends with the next (status,
    output) pair, as Wine and the driver would."""

    def __init__(self, answers):
        self._answers = list(answers)
        self.runs = 0

    def run(self, program, *arguments, log, timeout):
        status, output = self._answers.pop(0)
        self.runs += 1
        Path(log).write_text(output, encoding="utf-8")
        return status


class DriverRequests(unittest.TestCase):
    WINDOW = {"window": 42, "caption": "ZELO Setup"}

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.addCleanup(self._folder.cleanup)
        patcher = mock.patch.object(driver_module.time, "sleep")
        patcher.start()
        self.addCleanup(patcher.stop)

    def click(self, *answers):
        prefix = ScriptedRuns(answers)
        driver = Driver(prefix, Path("e2e-driver.exe"), Path(self._folder.name))
        try:
            driver.click(self.WINDOW, text="I accept")
            return "pressed", prefix.runs
        except AssertionError:
            return "refused", prefix.runs

    def test_what_wine_never_ran_is_asked_again_and_an_answer_is_kept(self):
        cases = [
            # Wine ended without running the driver: silent 1, or another status.
            ([(1, ""), (0, "")], ("pressed", 2)),
            ([(5, ""), (1, "\n"), (0, "")], ("pressed", 3)),
            ([(1, ""), (1, ""), (1, "")], ("refused", 3)),
            # The driver ran and said the control is not there: no second try.
            ([(1, "no such control\n")], ("refused", 1)),
            ([(0, "")], ("pressed", 1)),
        ]
        for answers, expected in cases:
            with self.subTest(answers=answers):
                self.assertEqual(self.click(*answers), expected)


class DriverLaunch(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.output = Path(self._folder.name)
        # A try that hangs is given up after a second here, not a minute.
        patcher = mock.patch.object(driver_module, "_START_TIMEOUT", 1)
        patcher.start()
        self.addCleanup(patcher.stop)
        self.addCleanup(self._folder.cleanup)

    def driver(self, *behaviours):
        prefix = ScriptedPrefix(behaviours)
        return Driver(prefix, Path("e2e-driver.exe"), self.output), prefix

    def test_starts_again_when_wine_did_not_run_the_driver(self):
        driver, prefix = self.driver("ends", "hangs", "runs")
        launched = driver.launch("setup.exe /SILENT")
        self.assertEqual(launched.wait(timeout=10), 0xC0000005)
        outcomes = driver.launch_outcomes()
        self.assertEqual(outcomes[0], "launch 1: setup.exe /SILENT -> exit=3221225477 (0xC0000005)")
        self.assertEqual(outcomes[1:], [
            "  harness: try 1: Wine ended with 5 before starting the program",
            "  harness: try 2: Wine had not started the program after 1 s",
        ])
        self.assertIsNotNone(prefix.processes[1].poll(), "the hung try is ended, not left behind")

    def test_gives_up_after_three_tries_and_says_why(self):
        driver, prefix = self.driver("hangs", "ends", "ends")
        with self.assertRaisesRegex(AssertionError, "did not start setup.exe in 3 tries: try 1"):
            driver.launch("setup.exe")
        self.assertTrue(all(process.poll() is not None for process in prefix.processes))
        self.assertEqual(len(driver.launch_outcomes()), 4)

    def test_a_driver_ended_without_result_fails_the_wait_at_once(self):
        driver, _ = self.driver("started-only")
        launched = driver.launch("setup.exe")
        began = time.monotonic()
        with self.assertRaisesRegex(AssertionError, "ended without its result"):
            launched.wait(timeout=60)
        self.assertLess(time.monotonic() - began, 30)


if __name__ == "__main__":
    unittest.main()
