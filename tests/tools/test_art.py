"""The picture pipeline: the atlas packer's layout and determinism, the PNG
writer and reader, and that bad sources fail with their file and line and
leave the data folder as it was."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.environ.get("QM_ART_TOOLS") or os.path.join(os.path.dirname(__file__), "..", "..", "tools", "art")
sys.path.insert(0, TOOLS)
import artbuild  # noqa: E402
import packer  # noqa: E402
import pngio  # noqa: E402

RSVG = os.environ.get("QM_RSVG") or shutil.which("rsvg-convert")


def frames_of(seed, count):
    rnd = random.Random(seed)
    return [("f%03d" % i, rnd.randint(1, 120), rnd.randint(1, 90)) for i in range(count)]


class PackerTest(unittest.TestCase):
    def check_layout(self, frames, padding, max_size):
        pages = packer.pack(frames, padding, max_size)
        sizes = {name: (w, h) for name, w, h in frames}
        placed = []
        for page in pages:
            for side in (page.width, page.height):
                self.assertEqual(side & (side - 1), 0, "page sides are powers of two")
                self.assertLessEqual(side, max_size)
            boxes = []
            for name, (x, y) in page.places.items():
                w, h = sizes[name]
                box = (x - padding, y - padding, x + w + padding, y + h + padding)
                self.assertGreaterEqual(box[0], 0, name)
                self.assertGreaterEqual(box[1], 0, name)
                self.assertLessEqual(box[2], page.width, name)
                self.assertLessEqual(box[3], page.height, name)
                boxes.append((name, box))
                placed.append(name)
            for i in range(len(boxes)):
                for j in range(i + 1, len(boxes)):
                    a, b = boxes[i][1], boxes[j][1]
                    apart = a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]
                    self.assertTrue(apart, "%s and %s overlap (padding included)" % (boxes[i][0], boxes[j][0]))
        self.assertEqual(sorted(placed), sorted(sizes), "every frame placed exactly once")
        return pages

    def test_layouts_stay_in_bounds_without_overlap(self):
        for seed, count, padding, max_size in [(1, 1, 2, 2048), (2, 40, 2, 512), (3, 200, 1, 256),
                                               (4, 60, 0, 1024), (5, 300, 4, 512)]:
            with self.subTest(seed=seed):
                self.check_layout(frames_of(seed, count), padding, max_size)

    def test_overflow_opens_more_pages(self):
        pages = self.check_layout([("a%d" % i, 100, 100) for i in range(20)], 2, 256)
        self.assertGreater(len(pages), 1)

    def test_same_frames_in_any_order_give_the_same_pages(self):
        frames = frames_of(7, 80)
        a = packer.pack(frames, 2, 512)
        b = packer.pack(list(reversed(frames)), 2, 512)
        self.assertEqual([(p.width, p.height, p.places) for p in a], [(p.width, p.height, p.places) for p in b])

    def test_bad_frames_are_refused(self):
        with self.assertRaises(packer.PackError):
            packer.pack([("big", 300, 10)], 2, 256)
        with self.assertRaises(packer.PackError):
            packer.pack([("a", 0, 10)], 2, 256)
        with self.assertRaises(packer.PackError):
            packer.pack([("a", 4, 4), ("a", 5, 5)], 2, 256)

    def test_padding_repeats_the_frame_edge(self):
        image = pngio.Image(8, 8)
        frame = pngio.Image(2, 2, bytearray(b"\x01\x02\x03\xff" * 2 + b"\x04\x05\x06\xff" * 2))
        image.blit(frame, 3, 3)
        packer.extrude(image, 3, 3, 2, 2, 2)
        self.assertEqual(image.pixel(1, 1), b"\x01\x02\x03\xff")
        self.assertEqual(image.pixel(6, 6), b"\x04\x05\x06\xff")
        self.assertEqual(image.pixel(0, 0), b"\x00\x00\x00\x00")


class PngTest(unittest.TestCase):
    def test_round_trip_is_exact_and_deterministic(self):
        rnd = random.Random(3)
        image = pngio.Image(13, 7, bytearray(rnd.getrandbits(8) for _ in range(13 * 7 * 4)))
        data = pngio.encode_png(image)
        self.assertEqual(data, pngio.encode_png(image))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "a.png")
            with open(path, "wb") as f:
                f.write(data)
            back = pngio.read_png(path)
        self.assertEqual((back.width, back.height, back.pixels), (13, 7, image.pixels))


SQUARE = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" fill="%s"/></svg>\n'


@unittest.skipUnless(RSVG, "rsvg-convert is not installed")
class BuildTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.src = os.path.join(self.dir, "art")
        self.out = os.path.join(self.dir, "data")
        for rel, size, colour in [("ui/a", (20, 10), "#F3E6C4"), ("ui/b", (8, 30), "#2B2118"),
                                  ("images/splash/card", (64, 32), "#3E6E9C")]:
            self.write(rel + ".svg", SQUARE % (size[0], size[1], colour))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, rel, text):
        path = os.path.join(self.src, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def run_build(self, out=None):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "artbuild.py"), "--src", self.src,
                               "--out", out or self.out, "--sheet", os.path.join(self.dir, "sheet.png"),
                               "--rsvg", RSVG, "--alias", "fonts/x=fonts/x.png:fonts/x.fnt"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def snapshot(self, root):
        files = {}
        # What the game sees: names beginning with '.' are the tool's own.
        for base, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in names:
                if name.startswith("."):
                    continue
                path = os.path.join(base, name)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, root)] = f.read()
        return files

    def test_same_sources_give_the_same_bytes(self):
        self.assertEqual(self.run_build().returncode, 0)
        first = self.snapshot(self.out)
        self.assertEqual(self.run_build(os.path.join(self.dir, "again")).returncode, 0)
        self.assertEqual(first, self.snapshot(os.path.join(self.dir, "again")))
        self.assertIn("gfx/ui_0.png", first)
        self.assertIn("gfx/splash/card.png", first)
        self.assertIn(b"<Name>ui/a.png</Name>", first["gfx/ui_0.xml"])
        self.assertIn(b'texture1="fonts/x.png" font1="fonts/x.fnt"', first["textures.xml"])
        self.assertTrue(os.path.exists(os.path.join(self.dir, "sheet.png")))

    def test_bad_sources_fail_with_file_and_line_and_change_nothing(self):
        self.assertEqual(self.run_build().returncode, 0)
        before = self.snapshot(self.out)
        cases = [
            ("ui/broken.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">\n<rect>\n</svg>\n',
             "ui/broken.svg:3:"),
            ("ui/nosize.svg", '<svg xmlns="http://www.w3.org/2000/svg">\n</svg>\n', "ui/nosize.svg:1: <svg> needs a width"),
            ("ui/notsvg.svg", '<html/>\n', "ui/notsvg.svg:1: the root element is not <svg>"),
            ("ui/Upper.svg", SQUARE % (4, 4, "#000000"), "Upper.svg: picture names are lower case"),
            ("loose.svg", SQUARE % (4, 4, "#000000"), "loose.svg: a picture belongs in a group folder"),
            ("ui/huge.svg", SQUARE % (4000, 4, "#000000"), "does not fit"),
        ]
        for rel, text, message in cases:
            with self.subTest(rel=rel):
                self.write(rel, text)
                result = self.run_build()
                os.remove(os.path.join(self.src, rel))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(before, self.snapshot(self.out), "a failed build leaves the data as it was")

    def test_a_removed_picture_leaves_no_stale_page(self):
        self.write("old/c.svg", SQUARE % (4, 4, "#000000"))
        self.assertEqual(self.run_build().returncode, 0)
        self.assertTrue(os.path.exists(os.path.join(self.out, "gfx/old_0.png")))
        os.remove(os.path.join(self.src, "old/c.svg"))
        self.assertEqual(self.run_build().returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.out, "gfx/old_0.png")))


if __name__ == "__main__":
    unittest.main()
