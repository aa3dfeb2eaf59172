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
            ("src/protocol/Protocol.cpp", '#include "../ui/app/CTallowKitApp.h"', "src/protocol may not include src/ui/app"),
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



class LinkEdgeTest(unittest.TestCase):
    """The targets' link edges against the table, from an edge file written as the build writes it."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def run_check(self, lines):
        edges = os.path.join(self.folder, "link-edges.txt")
        with open(edges, "w", encoding="utf-8") as text:
            text.write("".join(line + "\n" for line in lines))
        return subprocess.run(
            [sys.executable, CHECK, "--root", ROOT, "--link-edges", edges], capture_output=True, text=True
        )

    # Every folder with sources, each in a target, the lower ones linked as the table allows.
    SOUND = [
        "checked src",
        "target kitcore\tsrc/model,src/file\t",
        "target kitpng\tsrc/png\t",
        "target kitsave\tsrc/save\tkitcore",
        "target kitprotocol\tsrc/protocol\tkitcore",
        "target kitdevice\tsrc/device,src/device/internal\tkitcore,kitprotocol",
        "target kitdevice_qt\tsrc/ui/device\tkitdevice",
        "target kitprint\tsrc/print\tkitcore,kitpng",
        "target kitui_platform\tsrc/ui/platform\tkitcore,kitsave",
        "target kitui_controls\tsrc/ui/controls\tkitui_platform",
        "target kitui_msgbox\tsrc/ui/msgbox\tkitui_controls",
        "target kitui_app\tsrc/ui/app\tkitui_platform,kitsave",
        "target kitui_setting\tsrc/ui/setting\tkitui_app,kitui_msgbox",
        "target kitui\tsrc/ui/main\tkitui_setting,kitdevice_qt,kitsave",
        "target TallowKit\tsrc/programs\tkitui",
    ]

    def test_sound_edges_pass(self):
        result = self.run_check(self.SOUND)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_fault_is_named(self):
        cases = [
            # A link upwards, and one sideways between two folders the table keeps apart.
            ("kitdevice", "target kitdevice\tsrc/device\tkitcore,kitui",
             "target kitdevice links kitui: src/device may not include src/ui/"),
            ("kitprint", "target kitprint\tsrc/print\tkitcore,kitsave",
             "target kitprint links kitsave: src/print may not include src/save"),
            # A target built from a folder the table does not know.
            ("kitpng", "target kitpng\tsrc/pictures\t", "target kitpng: its folder src/pictures has no row in the table"),
            # A folder that the configuration skipped: its sources are in no target.
            ("kitpng", None, "src/png: no target builds its sources"),
        ]
        for replaced, line, message in cases:
            with self.subTest(message=message):
                lines = [sound for sound in self.SOUND if sound.split("\t")[0] != f"target {replaced}"]
                result = self.run_check(lines + ([line] if line else []))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
