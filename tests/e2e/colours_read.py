#!/usr/bin/env python3
"""The colours that the form data fix, measured from the screen under a light and a dark desktop.

Each program runs twice on the same display: with no platform theme (Qt's light desktop) and
under GTK's dark Adwaita theme through Qt's gtk3 platform theme. In each run the windows are
opened with clicks, every control of the table is found through the accessibility bus (where it
lies on the screen) and measured from a screenshot: its background is the colour most of its
pixels have, its text the text colour the form data fix where they fix one, else the colour
furthest from the background in contrast.

The table must hold every control of the four programs' form data with a fixed background or text
colour. The light run must show those colours. The dark run must show every control of the table
as the light run does, so no contrast changes: a text with 4.5:1 in the light run keeps it. A
witness in each window, a control in the desktop's own colours, must be light in the light run
and dark in the dark run, so that each run is known to have the desktop it is meant to have.

Usage: colours_read.py PROGRAM_DIR (run on a display and session bus of its own, see
colours_e2e.sh)
"""

import glob
import json
import os
import re
import subprocess
import sys
import time

import pyatspi
from a11y_read import find, report, wait_for, PRESS

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LIGHT = ("light", {})
DARK = ("dark", {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"})
# What else could choose the desktop's colours is left out of both runs.
UNSET = ("QT_QPA_PLATFORMTHEME", "GTK_THEME", "QT_STYLE_OVERRIDE")
# program: (its folder of form data, the main window's title)
PROGRAMS = {"kantil": ("Kantil", "Kantil"), "vndl-setup": ("Setup", "Vindel - Setup"),
            "brevo": ("Brevo", "Brevo"), "galdur": ("Galdur", "Galdur")}
WITNESS = "witness"
TEXT, NO_TEXT = True, False

# program: [(window title, what opens it: the name clicked in the main window or None,
#            [(component, role, accessible name, text it holds or None, shows text), ...])]
# Galdur's window fixes no colour; the witness is each window's control in the desktop's colours.
TABLE = {
    "kantil": [
        ("Help/About", "Help", [
            ("Edit1", "text", "", "Vindel project", TEXT),
            ("Edit2", "text", "", "MIT License", TEXT),
            ("Memo1", "text", "", " Das Tool", TEXT),
            ("Label1", "label", "Kantil/2", None, TEXT),
            ("Label4", "label", "Ver.: 1.0", None, WITNESS),
        ]),
    ],
    "vndl-setup": [
        ("Vindel - Setup", "About", [
            ("Panel2", "panel", "", None, NO_TEXT),  # the picture's frame
            ("Edit1", "text", "", "see README", TEXT),
            ("Label3", "label", "Vindel", None, WITNESS),
        ]),
    ],
    "brevo": [
        ("Brevo", None, [
            ("RestoreFList", "list", "Restore", None, NO_TEXT),  # disabled, lists nothing
            ("BackUpProfile", "combo box", "Name:", None, TEXT),
            ("Label1", "label", "Name:", None, WITNESS),
        ]),
        ("View Profile", "View", [
            ("Label1", "label", "Databases", None, TEXT),
            ("Label2", "label", "Applications", None, TEXT),
            ("PrcList", "list", "Applications", None, TEXT),
            ("PdbList", "list", "Databases", None, TEXT),
            ("BitBtn1", "push button", "Close", None, WITNESS),
        ]),
    ],
}
# How far, in each channel, a pixel of a glyph may be from the text colour it is drawn in: thin
# glyphs have no pixel of it in full.
NEAR = 24


def fixed_colours():
    """{(program, window title, component): (background, text colour)} of every component whose
    form data fix either, as "#rrggbb" or None."""
    def walk(node):
        yield node
        for child in node.get("components", []):
            yield from walk(child)

    fixed = {}
    for program, (folder, _) in PROGRAMS.items():
        for path in sorted(glob.glob(os.path.join(SOURCE, folder, "Unit*.json"))):
            with open(path, encoding="utf-8") as f:
                form = json.load(f)
            title = form["properties"]["Caption"]
            for node in walk(form):
                properties = node.get("properties", {})
                background = properties.get("Color", "")
                text = (properties.get("Font") or {}).get("Color", "")
                background = background if background.startswith("#") else None
                text = text if text.startswith("#") else None
                if background or text:
                    fixed[(program, title, node["name"])] = (background, text)
    return fixed


def luminance(colour):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour if colour else "none"


def parse(name):
    return tuple(int(name[i:i + 2], 16) for i in (1, 3, 5))


def screenshot():
    """The whole screen: (width, pixels as RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    return int(header.group(1)), data[header.end():]


def counts(shot, extents):
    """How many pixels of each colour a control has three pixels in from its edges."""
    width, pixels = shot
    x, y, w, h = extents
    found = {}
    for row in range(y + 3, y + h - 3):
        line = pixels[(row * width + x + 3) * 3:(row * width + x + w - 3) * 3]
        for i in range(0, len(line), 3):
            colour = (line[i], line[i + 1], line[i + 2])
            found[colour] = found.get(colour, 0) + 1
    return found


def painted(shot, extents, text_colour):
    """(background, text, contrast). A text in a fixed colour is found where more than a stray
    pixel or two come near that colour, and the contrast is that colour's; any other text is the
    colour furthest from the background that more than a stray pixel or two have."""
    found = counts(shot, extents)
    if not found:
        return None, None, 1
    background = max(found, key=found.get)
    candidates = [c for c, n in found.items() if n >= 3 and c != background]
    if text_colour:
        fixed = parse(text_colour)
        near = [c for c in candidates if max(abs(a - b) for a, b in zip(c, fixed)) <= NEAR]
        text = fixed if near else None
    else:
        text = max(candidates, key=lambda c: contrast(c, background), default=None)
    return background, text, contrast(text, background) if text else 1


def holds(node, text):
    try:
        return node.queryText().getText(0, -1).startswith(text)
    except NotImplementedError:
        return False


def control(window, role, name, text):
    """The first showing object of the window with that role and name (and text)."""
    def search(node):
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return None
        if node.getRoleName() == role and node.name == name and (text is None or
                                                                 holds(node, text)):
            return node
        for child in node:
            found = search(child)
            if found:
                return found
        return None
    return search(window)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click(node):
    x, y, w, h = extents(node)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"],
                   check=True)


def main_window(program):
    """(application, main window) on the accessibility bus. Under the gtk3 platform theme GTK
    joins the bus too, as an application of the same name without windows."""
    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == program:
                for window in app:
                    if window.name == PROGRAMS[program][1]:
                        return app, window
        return None
    return wait_for(found)


def opened(app, main, title, opener):
    """The window, after a click on opener in the main window where one is named. A click that
    comes before the window takes input is lost, so it is repeated until the window shows."""
    if not opener:
        return main
    button = find(main, opener, PRESS)
    if not button:
        return None
    for _ in range(10):
        click(button)
        if title == main.name:  # a notebook page: shown once its tab is the current one
            if wait_for(lambda: control(main, "page tab list", opener, None), seconds=3):
                return main
        else:
            window = wait_for(lambda: next((w for w in app if w.name == title), None),
                              seconds=3)
            if window:
                return window
    return None


def measure(window, rows, colours):
    """Each row's (background, text, contrast), once the window stands still: two screenshots
    in a row that agree, with every text that the rows show painted."""
    nodes = [control(window, role, name, text) for _, role, name, text, _ in rows]
    if None in nodes:
        raise LookupError("not found: " + ", ".join(
            row[0] for row, node in zip(rows, nodes) if node is None))
    previous = None
    deadline = time.monotonic() + 30
    while True:
        places = [extents(node) for node in nodes]
        shot = screenshot()
        now = [painted(shot, place, text_colour)
               for place, (_, text_colour) in zip(places, colours)]
        complete = all(text or shows is NO_TEXT for (_, text, _), (*_, shows) in zip(now, rows))
        if (now == previous and complete) or time.monotonic() > deadline:
            return now
        previous = now
        time.sleep(0.2)


def run(program_dir, program, windows, fixed, theme):
    """{(window, component): (background, text, contrast)} in one run, and what went wrong."""
    name, settings = theme
    results, failures = {}, []
    env = {key: value for key, value in os.environ.items() if key not in UNSET}
    env.update(settings)
    process = subprocess.Popen([os.path.join(program_dir, program)], cwd=program_dir, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app, main = main_window(program) or (None, None)
        if not main:
            return {}, [f"{program} ({name}): its window is not on the accessibility bus"]
        for title, opener, rows in windows:
            window = opened(app, main, title, opener)
            if not window:
                failures.append(f"{program} ({name}): {title}: did not open")
                continue
            colours = [fixed.get((program, title, row[0]), (None, None)) for row in rows]
            try:
                measured = measure(window, rows, colours)
            except LookupError as error:
                failures.append(f"{program} ({name}): {title}: {error}")
                continue
            for row, result in zip(rows, measured):
                results[(title, row[0])] = result
    finally:
        process.kill()
        process.wait()
    return results, failures


def describe(result):
    background, text, ratio = result
    return f"{hex_colour(text)} on {hex_colour(background)} ({ratio:.2f}:1)"


def dark(colour):
    return colour is not None and luminance(colour) < 0.2


def coverage(fixed):
    """Components with a fixed colour that the table lacks, and rows that fix none."""
    listed = {(program, title, row[0]): row[-1]
              for program, windows in TABLE.items() for title, _, rows in windows
              for row in rows}
    failures = [f"{program}: {title}: {component}: a fixed colour not in the table"
                for program, title, component in fixed
                if (program, title, component) not in listed]
    failures += [f"{program}: {title}: {component}: in the table, but fixes no colour"
                 for (program, title, component), shows in listed.items()
                 if shows is not WITNESS and (program, title, component) not in fixed]
    return failures


def check(program, windows, fixed, light, darker):
    """What the light run and the dark run show that they should not."""
    failures = []
    for title, _, rows in windows:
        for component, *_, shows in rows:
            key = (title, component)
            if key not in light or key not in darker:
                continue
            where = f"{program}: {title}: {component}:"
            lit, dim = light[key], darker[key]
            if shows is WITNESS:
                if dark(lit[0]) or not dark(dim[0]):
                    failures.append(f"{where} the desktop's background is {hex_colour(lit[0])} "
                                    f"in the light run and {hex_colour(dim[0])} in the dark run")
                continue
            background, text = fixed.get((program, title, component), (None, None))
            if background and hex_colour(lit[0]) != background:
                failures.append(f"{where} light run {describe(lit)}, not on {background}")
            if shows is TEXT and not lit[1]:
                failures.append(f"{where} light run shows no text"
                                + (f" in {text}" if text else ""))
            if dim[:2] != lit[:2] or dim[2] < min(lit[2], 4.5):
                failures.append(f"{where} light run {describe(lit)}, dark run {describe(dim)}")
    return failures


def main():
    program_dir = sys.argv[1]
    fixed = fixed_colours()
    failures = coverage(fixed)
    for program, windows in TABLE.items():
        light, light_failures = run(program_dir, program, windows, fixed, LIGHT)
        darker, dark_failures = run(program_dir, program, windows, fixed, DARK)
        failures += light_failures + dark_failures + check(program, windows, fixed, light,
                                                           darker)
        for title, _, rows in windows:
            for component, *_ in rows:
                key = (title, component)
                if key in light and key in darker:
                    print(f"{program}: {title}: {component}: light {describe(light[key])}, "
                          f"dark {describe(darker[key])}")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
