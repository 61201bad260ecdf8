#!/usr/bin/env python3
"""tools/check_includes.py on the real tree and on a copy with one include planted at a time."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check_includes.py"

# (folder the file is planted in, what it includes, whether the layers allow it)
PLANTS = [
    ("play", "physics/bullet_world.h", False),
    ("menus", "store/sqlite_store.h", False),
    ("track", "content/paths.h", False),
    ("ads", "front/renderer.h", False),
    ("progress", "app/session.h", False),
    ("platform", "play/gameplay.h", False),
    ("platform", "physics/bullet_world.h", False),
    ("physics", "store/sqlite_store.h", False),
    ("store", "sdk/sim_ads.h", False),
    ("sdk", "content/paths.h", False),
    ("content", "physics/bullet_world.h", False),
    ("content", "sdk/sim_ads.h", False),
    ("content", "front/renderer.h", False),
    ("content", "app/session.h", False),
    ("front", "app/session.h", False),
    ("play", "gameplay_util.h", False),  # not written as folder/file
    ("track", "platform/engine.h", False),  # the engine stays behind platform/'s faces
    ("ads", "platform/engine.h", False),
    ("play", "menus/main_menu.h", True),
    ("track", "platform/scene.h", True),
    ("physics", "platform/engine.h", True),
    ("content", "platform/engine.h", True),
    ("store", "store/sqlite_store.h", True),
    ("content", "play/gameplay.h", True),
    ("front", "content/paths.h", True),
    ("app", "front/window.h", True),
]


def run(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.src = pathlib.Path(cls.tmp.name) / "src"
        shutil.copytree(ROOT / "src", cls.src)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_tree_keeps_its_layers(self):
        r = run(ROOT / "src")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(r.stdout, "")

    def test_a_planted_include_fails_naming_file_and_line(self):
        for folder, target, allowed in PLANTS:
            with self.subTest(folder=folder, target=target):
                planted = self.src / folder / "planted.h"
                planted.write_text(f'// planted\n#pragma once\n#include "{target}"\n')
                try:
                    r = run(self.src)
                finally:
                    planted.unlink()
                if allowed:
                    self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                else:
                    self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                    lines = r.stdout.splitlines()
                    self.assertEqual(len(lines), 1, r.stdout)
                    self.assertTrue(lines[0].startswith(f"src/{folder}/planted.h:3: "), lines[0])
                    self.assertIn(target, lines[0])

    def test_the_engine_reached_through_a_face_fails_naming_the_include(self):
        face = self.src / "platform" / "planted_face.h"
        face.write_text('#pragma once\n#include "platform/object.h"\n#include "platform/engine.h"\n')
        middle = self.src / "platform" / "planted_middle.h"
        middle.write_text('#pragma once\n#include "platform/planted_face.h"\n')
        # (folder of the planted file, what it includes, whether the engine is reached)
        cases = [
            ("menus", "platform/planted_face.h", True),
            ("play", "platform/planted_middle.h", True),
            ("physics", "platform/planted_middle.h", False),
            ("front", "platform/planted_face.h", False),
        ]
        try:
            for folder, target, reached in cases:
                with self.subTest(folder=folder, target=target):
                    planted = self.src / folder / "planted.cpp"
                    planted.write_text(f'// planted\n\n#include "{target}"\n')
                    try:
                        r = run(self.src)
                    finally:
                        planted.unlink()
                    if not reached:
                        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                        continue
                    self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                    lines = r.stdout.splitlines()
                    self.assertEqual(len(lines), 1, r.stdout)
                    self.assertTrue(lines[0].startswith(f"src/{folder}/planted.cpp:3: "), lines[0])
                    self.assertIn(target, lines[0])
                    self.assertIn("platform/engine.h", lines[0])
        finally:
            face.unlink()
            middle.unlink()

    def test_a_source_folder_outside_the_layers_fails(self):
        extra = self.src / "extra"
        extra.mkdir()
        try:
            (extra / "thing.cpp").write_text('#include "platform/engine.h"\n')
            r = run(self.src)
        finally:
            shutil.rmtree(extra)
        self.assertEqual(r.returncode, 1)
        self.assertIn("src/extra/thing.cpp", r.stdout)

    def test_system_includes_and_commented_lines_are_not_read(self):
        planted = self.src / "play" / "planted.cpp"
        planted.write_text('#include <btBulletDynamicsCommon.h>\n'
                           '// #include "physics/bullet_world.h"\n')
        try:
            r = run(self.src)
        finally:
            planted.unlink()
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main()
