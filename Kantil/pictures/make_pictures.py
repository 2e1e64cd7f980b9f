#!/usr/bin/env python3
"""Draws Kantil's three 20 x 20 pictures and stores them in the form data.

Each picture is an OS/2 1.x bitmap file (12-byte core header, 16 colours, 4 bits per pixel) of
314 bytes. The script writes the .bmp files beside itself and puts their base64 text into the
"rnGlyph" and "Picture" resources of Unit1.json and Unit2.json. Run it again after changing a
drawing:  python3 Kantil/pictures/make_pictures.py
"""

import base64
import json
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
KANTIL = HERE.parent

# The 16 colours; one letter per colour in the drawings below.
PALETTE = [
    (".", (204, 204, 204)),  # dialog background, so the picture sits on the button's face
    ("k", (0, 0, 0)),
    ("r", (128, 0, 0)),
    ("g", (0, 128, 0)),
    ("o", (128, 128, 0)),
    ("n", (0, 0, 128)),
    ("b", (128, 64, 0)),  # brown: the door
    ("d", (128, 128, 128)),
    ("s", (232, 232, 232)),
    ("R", (255, 0, 0)),
    ("G", (0, 208, 0)),
    ("Y", (255, 255, 0)),
    ("B", (0, 0, 255)),
    ("M", (255, 0, 255)),
    ("C", (0, 255, 255)),
    ("W", (255, 255, 255)),
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}

# Two green arrows chasing each other round a circle. The lower half is the upper one turned
# by 180 degrees, so only the upper arrow is drawn.
TRANSFER_TOP = [
    "....................",
    ".......gGGGGGg......",
    ".....gGGGGGGGGGg....",
    "....GGGg.....gGGG...",
    "...GGg.........GGg..",
    "..GGg...........GG..",
    "..GG...........gGGg.",
    "..GG.........GGGGGGG",
    "..gg..........GGGGG.",
    "...............GGG..",
]

EXIT_DOOR = [
    "....................",
    "..gggggggggggggggg..",
    "..gGGGGGGGGGGGGGGg..",
    "..gGWWGWGWGWGWWWGg..",
    "..gGWGGWGWGWGGWGGg..",
    "..gGWWGGWGGWGGWGGg..",
    "..gGWGGWGWGWGGWGGg..",
    "..gGWWGWGWGWGGWGGg..",
    "..gGGGGGGGGGGGGGGg..",
    "..gggggggggggggggg..",
    "....................",
    "....ddddddddddd.....",
    "....dkkkkkkkkbd.....",
    "....dkkkkkkkbbd.....",
    "....dkkkkkkbbbd.....",
    "....dkkkkkkbYbd.....",
    "....dkkkkkkbbbd.....",
    "....dkkkkkkkbbd.....",
    "....dkkkkkkkkbd.....",
    "..dddddddddddddddd..",
]

QUESTION_MARK = [
    "........rrrr........",
    ".....rrRRRRRRrr.....",
    "....rRRRRRRRRRRr....",
    "...rRRRRWWWWRRRRr...",
    "..rRRRRWWWWWWRRRRr..",
    ".rRRRRWWWRRWWWRRRRr.",
    ".rRRRRWWRRRRWWRRRRr.",
    ".RRRRRRRRRRRWWRRRRR.",
    "rRRRRRRRRRRWWWRRRRRr",
    "rRRRRRRRRRWWWRRRRRRr",
    "rRRRRRRRRWWWRRRRRRRr",
    "rRRRRRRRRWWRRRRRRRRr",
    ".RRRRRRRRWWRRRRRRRR.",
    ".rRRRRRRRRRRRRRRRRr.",
    ".rRRRRRRRWWRRRRRRRr.",
    "..rRRRRRRWWRRRRRRr..",
    "...rRRRRRRRRRRRRr...",
    "....rRRRRRRRRRRr....",
    ".....rrRRRRRRrr.....",
    "........rrrr........",
]


def transfer_arrows():
    top = list(TRANSFER_TOP)
    bottom = [row[::-1] for row in reversed(top)]
    return top + bottom


def os2_bitmap(rows):
    """An OS/2 1.x bitmap file of 20 x 20 pixels in 16 colours (rows given top first)."""
    assert len(rows) == 20 and all(len(r) == 20 for r in rows)
    palette = b"".join(bytes((b, g, r)) for _, (r, g, b) in PALETTE)
    pixels = b""
    for row in reversed(rows):  # bottom row first
        line = bytes((INDEX[row[i]] << 4) | INDEX[row[i + 1]] for i in range(0, 20, 2))
        pixels += line + b"\0" * (-len(line) % 4)
    offset = 14 + 12 + len(palette)
    size = offset + len(pixels)
    header = b"BM" + struct.pack("<IhhI", size, 0, 0, offset)
    core = struct.pack("<IHHHH", 12, 20, 20, 1, 4)
    data = header + core + palette + pixels
    assert len(data) == 314
    return data


def set_resource(form_file, component, resource, data):
    path = KANTIL / form_file
    form = json.loads(path.read_text(encoding="utf-8"))

    def visit(node):
        if node.get("name") == component:
            node.setdefault("resources", {})[resource] = base64.b64encode(data).decode("ascii")
            return True
        return any(visit(child) for child in node.get("components", []))

    if not visit(form):
        raise SystemExit(f"{form_file}: no component {component}")
    path.write_text(json.dumps(form, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    pictures = {
        "transfer.bmp": os2_bitmap(transfer_arrows()),
        "exit.bmp": os2_bitmap(EXIT_DOOR),
        "help.bmp": os2_bitmap(QUESTION_MARK),
    }
    for name, data in pictures.items():
        (HERE / name).write_bytes(data)
    set_resource("Unit1.json", "BitBtn1", "rnGlyph", pictures["transfer.bmp"])
    set_resource("Unit1.json", "BitBtn2", "rnGlyph", pictures["exit.bmp"])
    set_resource("Unit1.json", "Image1", "Picture", pictures["help.bmp"])
    set_resource("Unit2.json", "Image1", "Picture", pictures["transfer.bmp"])


if __name__ == "__main__":
    main()
