"""scripts/check-includes run over a copy of the source tree with one include planted in it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-includes")
COPIED = ("src", "tools", "tests", "bench", "fuzz", "docs/architecture.md")


class PlantedIncludeTest(unittest.TestCase):
    def setUp(self):
        self.copy_tree()

    def copy_tree(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.tree = folder.name
        for part in COPIED:
            source, copy = os.path.join(ROOT, part), os.path.join(self.tree, part)
            if os.path.isdir(source):
                shutil.copytree(source, copy)
            else:
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copy(source, copy)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, "--root", self.tree], capture_output=True, text=True)

    def plant(self, path, line):
        full = os.path.join(self.tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as source:
            source.write(line + "\n")

    def test_copy_as_it_is_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_forbidden_include_is_named(self):
        cases = [
            # An include upwards, each of the pairs that once included each other among them.
            ("src/model/KeyValueCatalogue.cpp", '#include "res/ResourceIds.h"', "src/model may not include src/res"),
            ("src/ui/platform/DialogWindow.cpp", '#include "ui/controls/CEditCtrl.h"',
             "src/ui/platform may not include src/ui/controls"),
            ("src/ui/setting/CAboutDlg.cpp", '#include "ui/main/CTallowKitDlg.h"',
             "src/ui/setting may not include src/ui/main"),
            ("src/ui/app/CTallowKitApp.cpp", '#include "ui/main/CTallowKitDlg.h"',
             "src/ui/app may not include src/ui/main"),
            # Sideways, and from a tool into the windows.
            ("src/ui/app/CTallowKitApp.cpp", '#include "ui/msgbox/CMsgBox.h"', "src/ui/app may not include src/ui/msgbox"),
            ("tools/kitctl/main.cpp", '#include "ui/platform/DialogWindow.h"', "tools/kitctl may not include src/ui/platform"),
            # A bare name found through a tool's published folder.
            ("tests/file/ConfigTextReaderTest.cpp", '#include "FlashStore.h"', "tests/file may not include tools/kitemu"),
            # Relative to the including file.
            ("src/device/Protocol.cpp", '#include "../ui/app/CTallowKitApp.h"', "src/device may not include src/ui/app"),
        ]
        for path, line, message in cases:
            with self.subTest(path=path, line=line):
                self.copy_tree()
                self.plant(path, line)
                result = self.run_check()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"{path}:", result.stderr)
                self.assertIn(message, result.stderr)

    def test_folder_missing_from_table_fails(self):
        self.plant("src/gadgets/Gadget.h", '#include "model/KeyConfig.h"')
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertIn("its folder src/gadgets has no row in the table", result.stderr)

    def test_table_in_a_circle_is_refused(self):
        page = os.path.join(self.tree, "docs", "architecture.md")
        with open(page, encoding="utf-8") as text:
            content = text.read()
        row = "| `src/model` | |"
        self.assertIn(row, content)
        with open(page, "w", encoding="utf-8") as text:
            text.write(content.replace(row, "| `src/model` | `src/res` |"))
        result = self.run_check()
        self.assertEqual(result.returncode, 2)
        self.assertIn("circle", result.stderr)


if __name__ == "__main__":
    unittest.main()
