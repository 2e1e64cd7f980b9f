#!/usr/bin/env python3
"""Draws the settings window's pictures and stores them in its form data.

The About picture is a 24-bit bitmap (84 x 128, 40-byte info header); the two button glyphs are
16-colour bitmaps of 20 x 20 pixels with the 12-byte core header of the OS/2 1.x format. Each goes
base64-encoded into the "resources" of its component in Setup/Unit1.json.

Usage: make_pictures.py [--bmp-dir DIR]   (DIR also receives the .bmp files, to look at them)
"""

import argparse
import base64
import json
import pathlib
import struct

FORM = pathlib.Path(__file__).resolve().parent.parent / "Unit1.json"

# --- drawing -------------------------------------------------------------------------------------


class Canvas:
    """Pixels addressed from the top-left corner; any hashable colour value."""

    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.rows = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def rounded(self, x0, y0, x1, y1, radius, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                cx = min(max(x, x0 + radius), x1 - radius)
                cy = min(max(y, y0 + radius), y1 - radius)
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + radius // 2:
                    self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour):
        self.rounded(cx - radius, cy - radius, cx + radius, cy + radius, radius, colour)

    def line(self, x0, y0, x1, y1, colour, thickness=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x + thickness - 1, y + thickness - 1, colour)


# A 3 x 5 pixel font, enough for the word on the handheld's screen.
GLYPHS = {
    "V": ["101", "101", "101", "101", "010"],
    "I": ["111", "010", "010", "010", "111"],
    "N": ["1001", "1101", "1011", "1001", "1001"],
    "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"],
    "L": ["100", "100", "100", "100", "111"],
}


def text(canvas, x, y, word, colour, scale=1):
    for letter in word:
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    canvas.rect(x + col * scale, y + row * scale,
                                x + col * scale + scale - 1, y + row * scale + scale - 1, colour)
        x += (len(GLYPHS[letter][0]) + 1) * scale


# --- the About picture: a handheld in its cradle ---------------------------------------------------

GREY = (204, 204, 204)


def about_picture():
    c = Canvas(84, 128, GREY)
    # cradle
    c.rounded(4, 108, 79, 125, 5, (70, 70, 78))
    c.rect(8, 110, 75, 111, (110, 110, 120))
    c.disc(70, 118, 2, (60, 200, 90))
    # body with a light edge and a shadow
    c.rounded(11, 5, 75, 115, 9, (96, 96, 104))
    c.rounded(9, 3, 72, 112, 9, (180, 184, 192))
    c.rounded(10, 4, 72, 112, 8, (58, 64, 76))
    # screen frame and screen
    c.rect(17, 12, 65, 72, (30, 32, 38))
    c.rect(19, 14, 63, 70, (156, 178, 124))
    # title bar and a word on the screen
    c.rect(19, 14, 63, 21, (40, 52, 36))
    text(c, 20, 16, "VINDEL", (156, 178, 124))
    # four icons and a few lines of a list
    for i, x in enumerate((23, 33, 43, 53)):
        c.rect(x, 26, x + 6, 32, (40, 52, 36))
        c.rect(x + 2, 28, x + 4, 30, (156, 178, 124) if i % 2 else (96, 120, 80))
    for y in (38, 44, 50, 56):
        c.rect(23, y, 23 + (38 if y != 50 else 26), y + 2, (72, 90, 60))
    c.rect(21, 62, 61, 67, (120, 142, 96))
    # writing area below the screen
    c.rect(17, 76, 65, 90, (46, 50, 60))
    c.line(22, 86, 27, 79, (150, 156, 170))
    c.line(27, 79, 31, 86, (150, 156, 170))
    c.line(48, 86, 53, 79, (150, 156, 170))
    c.line(53, 79, 58, 86, (150, 156, 170))
    # application buttons and the scroll rocker
    for x in (20, 32, 52, 64):
        c.disc(x, 100, 4, (28, 30, 36))
        c.disc(x, 99, 3, (120, 130, 150))
    c.rounded(39, 94, 45, 106, 3, (28, 30, 36))
    c.rect(40, 96, 44, 99, (150, 160, 176))
    c.rect(40, 101, 44, 104, (150, 160, 176))
    # stylus at the side
    c.rect(76, 10, 77, 100, (140, 140, 150))
    c.rect(76, 10, 77, 14, (200, 60, 60))
    return c


def bmp_24bit(canvas):
    row_bytes = canvas.width * 3
    assert row_bytes % 4 == 0, "rows are stored without padding"
    pixels = bytearray()
    for row in reversed(canvas.rows):  # bottom row first
        for r, g, b in row:
            pixels += bytes((b, g, r))
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + bytes(pixels)


# --- the button glyphs: 16 colours ------------------------------------------------------------------

# The usual 16-colour palette, with its light grey set to the dialog background.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (204, 204, 204), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARKRED, DARKGREEN, NAVY, FACE, DARKGREY, RED, GREEN, BLUE, WHITE = 0, 1, 2, 4, 7, 8, 9, 10, 12, 15


def close_glyph():
    """A red cross: closing without saving."""
    c = Canvas(20, 20, FACE)
    c.line(4, 5, 15, 16, DARKGREY, 3)
    c.line(15, 5, 4, 16, DARKGREY, 3)
    c.line(3, 3, 14, 14, DARKRED, 3)
    c.line(14, 3, 3, 14, DARKRED, 3)
    c.line(3, 3, 14, 14, RED, 2)
    c.line(14, 3, 3, 14, RED, 2)
    return c


def save_glyph():
    """A diskette: saving."""
    c = Canvas(20, 20, FACE)
    c.rect(3, 2, 17, 17, BLACK)
    c.rect(4, 3, 16, 16, NAVY)
    c.put(16, 3, FACE)
    c.put(17, 2, FACE)
    c.rect(6, 3, 13, 8, FACE)      # metal shutter
    c.rect(11, 4, 12, 7, DARKGREY)
    c.rect(6, 11, 14, 16, WHITE)   # label
    c.rect(7, 12, 13, 12, BLUE)
    c.rect(7, 14, 12, 14, BLUE)
    return c


def bmp_os2_16colour(canvas):
    row_bytes = (canvas.width * 4 + 31) // 32 * 4
    pixels = bytearray()
    for row in reversed(canvas.rows):
        packed = bytearray(row_bytes)
        for x, index in enumerate(row):
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        pixels += packed
    core = struct.pack("<IHHHH", 12, canvas.width, canvas.height, 1, 4)
    palette = b"".join(bytes((b, g, r)) for r, g, b in PALETTE)
    offset = 14 + len(core) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + core + palette + bytes(pixels)


# --- into the form data ----------------------------------------------------------------------------

def store(components, name, resource, data):
    for component in components:
        if component.get("name") == name:
            component.setdefault("resources", {})[resource] = base64.b64encode(data).decode()
            return True
        if store(component.get("components", []), name, resource, data):
            return True
    return False


def form_text(value, indent=0):
    """JSON with one property per line; short lists and objects of plain values stay on one."""
    flat = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)):
        return flat
    items = value.values() if isinstance(value, dict) else value
    if all(not isinstance(v, (dict, list)) for v in items) and len(flat) <= 100:
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        lines = [f"{inner}{json.dumps(k)}: {form_text(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    lines = [inner + form_text(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(lines) + "\n" + pad + "]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bmp-dir", type=pathlib.Path)
    args = parser.parse_args()

    pictures = {
        ("Image1", "Picture", "about.bmp"): bmp_24bit(about_picture()),
        ("BitBtn1", "rnGlyph", "close.bmp"): bmp_os2_16colour(close_glyph()),
        ("BitBtn2", "rnGlyph", "save.bmp"): bmp_os2_16colour(save_glyph()),
    }
    assert len(pictures[("Image1", "Picture", "about.bmp")]) == 32310
    assert all(len(data) == 314 for key, data in pictures.items() if key[1] == "rnGlyph")

    form = json.loads(FORM.read_text(encoding="utf-8"))
    for (name, resource, file_name), data in pictures.items():
        if not store(form["components"], name, resource, data):
            raise SystemExit(f"{name} is not in {FORM}")
        if args.bmp_dir:
            args.bmp_dir.mkdir(parents=True, exist_ok=True)
            (args.bmp_dir / file_name).write_bytes(data)
    FORM.write_text(form_text(form) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
