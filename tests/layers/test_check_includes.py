#!/usr/bin/env python3
"""The include check on a small tree: it finds each kind of include out of its layer, and only
those."""

import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent


class CheckIncludesTest(unittest.TestCase):
    def run_check(self, table):
        return subprocess.run(
            [sys.executable, str(HERE / "check_includes.py"), "--root", str(HERE / "fixtures"), "--table", str(table)],
            capture_output=True, text=True)

    def test_reports_every_include_out_of_its_layer_and_nothing_else(self):
        ran = self.run_check(HERE / "fixtures" / "layers.toml")
        self.assertEqual(ran.returncode, 1, ran.stderr)
        self.assertEqual(sorted(ran.stdout.splitlines()), [
            'High/Core/Part.h:3: "High/Top/Whole.h": layer High/Core may not include it',
            'Low/Bad.cpp:1: "High/Thing.h": layer Low may not include it',
            "Low/Bad.cpp:2: <wx/window.h>: layer Low allows only cxx",
            'Low/Bad.cpp:3: "Low/Missing.h": no such file in the project',
            'Low/Leak.h:3: "Low/Testing/Fake.h": layer Low may not include it',
            "Stray.c: in no layer of the table",
        ])

    def test_an_unusable_table_is_refused(self):
        broken = HERE / "fixtures" / "broken.toml.tmp"
        broken.write_text('[[layer]]\nfolder = "Low"\nproject = []\nsystem = ["nonsense"]\n')
        try:
            ran = self.run_check(broken)
        finally:
            broken.unlink()
        self.assertEqual(ran.returncode, 2)
        self.assertIn("unknown group nonsense", ran.stderr)


if __name__ == "__main__":
    unittest.main()
