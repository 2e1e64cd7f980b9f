#!/usr/bin/env python3
"""Every window of the four programs, read through the accessibility bus as a screen reader does.

Each window (each page of the settings notebook) is read from its frame down, what is shown: every accessible object with its role, its name, its
actions and, for an input, the name of what labels it. A nameless filler around a control is left
out of the reading but must carry nothing itself (no name, no actions); the insides of a list, a
combo box or a text field are its own. The reading must equal the window's rows of the table,
no object may repeat its parent's name (heard twice) unless the parent is what labels it, and
every input (a list, a combo box, a text field the user can change) has a name, and where Qt
reports relations for it (combo boxes and text fields), a labelled-by relation to the caption
that names it, which names it back as label-for.

Usage: a11y_read.py PROGRAM_DIR (run on a display and session bus of its own, see a11y_e2e.sh)
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PRESS, FOCUS, TOGGLE, MENU = "Press", "SetFocus", "Toggle", "ShowMenu"
BUTTON = (PRESS, FOCUS)

# The settings window's tabs, read on every page, and its buttons.
TABS = [("page tab", page, (PRESS,), None) for page in ("General", "Kantil", "BackUp", "About")]
SETUP_BUTTONS = [("push button", " Close", BUTTON, None),
                 ("push button", " Save & Close", BUTTON, None)]

# program: [(window title, what opens it: the name pressed in the main window or None,
#            [(role, name, actions, labelled by), ...])]
TABLE = {
    "kantil": [
        ("Kantil", None, [
            ("list", "Kantil", (), None),
            ("push button", "  Install", BUTTON, None),
            ("push button", " Ende/Stop", BUTTON, None),
            ("status bar", "", (), None),
            ("push button", "Entf. aus Liste", BUTTON, None),
            ("push button", "Entf. & Delete", BUTTON, None),
            ("image", "Help", (PRESS,), None),
            ("push button", "Add...", BUTTON, None),
        ]),
        ("Help/About", "Help", [
            ("image", "", (), None),
            ("panel", "", (PRESS,), None),
            ("label", "Kantil/2", (), None),
            ("label", "FrontEnd für pilot-xfer.exe", (), None),
            ("label", "(c) 2026 The Vindel developers, MIT License", (), None),
            ("text", "", (FOCUS,), None),
            ("text", "", (FOCUS,), None),
            ("label", "Ver.: 1.0", (), None),
            ("text", "", (FOCUS,), None),
        ]),
    ],
    "vndl-setup": [
        ("Vindel - Setup", None, [
            ("page tab list", "General", (FOCUS,), None),
            *TABS,
            ("combo box", "COM Port:", (MENU, PRESS), "COM Port:"),
            ("label", "COM Port:", (PRESS,), None),
            ("combo box", "COM Speed:", (MENU, PRESS), "COM Speed:"),
            ("label", "COM Speed:", (), None),
            ("panel", "You must restart all VNDL's after changes !", (), None),
            *SETUP_BUTTONS,
        ]),
        ("Vindel - Setup", "Kantil", [
            ("page tab list", "Kantil", (FOCUS,), None),
            *TABS,
            ("panel", "After Transfer", (), None),
            ("check box", "Close Kantil/2 !", (TOGGLE, FOCUS), None),
            ("check box", "Erase items from list...", (TOGGLE, FOCUS), None),
            ("check box", "...and delete prc/pdb !", (TOGGLE, FOCUS), None),
            ("check box", "Insert Pause.", (TOGGLE, FOCUS), None),
            *SETUP_BUTTONS,
        ]),
        ("Vindel - Setup", "BackUp", [
            ("page tab list", "BackUp", (FOCUS,), None),
            *TABS,
            ("panel", "After Transfer", (), None),
            ("check box", "Insert pause.", (TOGGLE, FOCUS), None),
            *SETUP_BUTTONS,
        ]),
        ("Vindel - Setup", "About", [
            ("page tab list", "About", (FOCUS,), None),
            *TABS,
            ("panel", "", (), None),
            ("image", "", (), None),
            ("label", "Vindel", (), None),
            ("label", "for OS/2 Warp", (), None),
            ("label", "The Vindel developers", (), None),
            ("label", "(c) 2026, MIT License", (), None),
            ("text", "", (FOCUS,), None),
            *SETUP_BUTTONS,
        ]),
    ],
    "brevo": [
        ("Brevo", None, [
            ("push button", "Close Brevo", BUTTON, None),
            ("panel", "BackUp", (), None),
            ("push button", "Complete", BUTTON, None),
            ("push button", "Update", BUTTON, None),
            ("push button", "Syncronize", BUTTON, None),
            ("panel", "Restore", (), None),
            ("push button", "Restore !", BUTTON, None),
            ("radio button", "Restore all", (TOGGLE, FOCUS), None),
            ("radio button", "Restore DateBook/Adress/ToDo/Memo", (), None),
            ("radio button", "Select:", (), None),
            ("list", "Restore", (), None),
            ("label", "", (), None),
            ("panel", "Profile", (), None),
            ("combo box", "Name:", (MENU, PRESS), "Name:"),
            ("label", "Name:", (), None),
            ("push button", "Edit", (), None),
            ("push button", "Delete", BUTTON, None),
            ("push button", "Create", BUTTON, None),
            ("push button", "View", BUTTON, None),
            ("status bar", "VNDL, Brevo/2, v.1.0, (c) 2026 The Vindel developers, MIT License", (),
             None),
        ]),
        ("Add new Backup Profile", "Create", [
            ("text", "Name:", (FOCUS,), "Name:"),
            ("label", "Name:", (PRESS,), None),
            ("text", "BackUp-Path:", (FOCUS,), "BackUp-Path:"),
            ("label", "BackUp-Path:", (), None),
            ("push button", "Select Path", BUTTON, None),
            ("push button", "Create", BUTTON, None),
            ("push button", "Shit, Close !", BUTTON, None),
        ]),
        ("View Profile", "View", [
            ("push button", "Close", BUTTON, None),
            ("label", "Databases", (), None),
            ("label", "Applications", (), None),
            ("list", "Applications", (), None),
            ("list", "Databases", (), None),
        ]),
    ],
    "galdur": [
        ("Galdur", None, [
            ("panel", "Memory", (), None),
            ("label", "ROM:", (), None),
            ("label", "RAM:", (), None),
            ("label", "Free:", (), None),
            ("label", "", (), None),
            ("label", "", (), None),
            ("label", "", (), None),
            ("panel", "User", (), None),
            ("label", "Name:", (), None),
            ("label", "ID:", (), None),
            ("label", "", (), None),
            ("label", "", (), None),
            ("panel", "Hardware", (), None),
            ("label", "Memcard:", (), None),
            ("label", "Manu.:", (), None),
            ("label", "", (), None),
            ("label", "", (), None),
            ("push button", "Close", BUTTON, None),
            ("push button", "Get Pilot Info", BUTTON, None),
            ("label", "Galdur/2, v1.0, (c) The Vindel developers, MIT License", (), None),
        ]),
    ],
}

# What a screen reader reads as one control: its insides are not read apart.
WHOLE = {"list", "combo box", "text"}
INPUTS = {"list", "combo box", "text"}


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ()
    return tuple(action.getName(i) for i in range(action.nActions))


def related(node, kind):
    return [relation.getTarget(i) for relation in node.getRelationSet()
            if relation.getRelationType() == kind for i in range(relation.getNTargets())]


def is_input(node):
    role = node.getRoleName()
    if role not in INPUTS:
        return False
    return role != "text" or not node.getState().contains(pyatspi.STATE_READ_ONLY)


def read(window):
    """The rows of a window, and what is wrong beyond them."""
    rows, faults = [], []

    def visit(node, parent_name):
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return
        role, name = node.getRoleName(), node.name
        if role == "filler" and not name:
            if actions(node):
                faults.append(f"a nameless filler carries actions {actions(node)}")
            for child in node:
                visit(child, name)
            return
        labels = related(node, pyatspi.RELATION_LABELLED_BY)
        if name and name == parent_name and not any(label.name == name for label in labels) \
                and role != "page tab":
            faults.append(f"{role} {name!r} is heard twice: its parent has the same name")
        if is_input(node) and not name:
            faults.append(f"{role} without a name")
        for label in labels:
            if node not in related(label, pyatspi.RELATION_LABEL_FOR):
                faults.append(f"{label.name!r} labels {name!r} but is not its label-for")
        rows.append((role, name, actions(node), labels[0].name if labels else None))
        if role not in WHOLE:
            for child in node:
                visit(child, name)

    for child in window:
        visit(child, window.name)
    return rows, faults


def find(node, name, action):
    if node.name == name and action in actions(node):
        return node
    for child in node:
        found = find(child, name, action)
        if found:
            return found
    return None


def wait_for(test, seconds=30):
    """Polls test until it gives a result, taking in the bus's news between tries."""
    deadline = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().pending():
            GLib.MainContext.default().iteration(False)
        result = test()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)


def application(name):
    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(found)


def window_of(app, title):
    return wait_for(lambda: next((w for w in app if w.name == title), None))


def check_program(program_dir, program, windows):
    failures = []
    process = subprocess.Popen([os.path.join(program_dir, program)], cwd=program_dir,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = application(program)
        if not app:
            return [f"{program}: not on the accessibility bus"]
        main = window_of(app, windows[0][0])
        for title, opener, expected in windows:
            if opener:
                button = find(main, opener, PRESS)
                if not button:
                    failures.append(f"{title}: nothing named {opener!r} to press")
                    continue
                button.queryAction().doAction(actions(button).index(PRESS))
            window = window_of(app, title)
            if not window:
                failures.append(f"{title}: no window")
                continue
            expected = [(role, name, tuple(acts), by) for role, name, acts, by in expected]
            # The window may still be filling in: read it until it reads as expected.
            rows, faults = wait_for(lambda: (r := read(window))[0] == expected and r,
                                    seconds=15) or read(window)
            if rows != expected:
                failures.append(f"{title}: read\n" + "\n".join(f"    {row}" for row in rows))
            failures += [f"{title}: {fault}" for fault in faults]
    finally:
        process.kill()
        process.wait()
    return failures


def report(failures):
    """Prints each failure, or "ok" when there is none; the exit code to end with."""
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok")
    return 1 if failures else 0


def main():
    program_dir = sys.argv[1]
    failures = []
    for program, windows in TABLE.items():
        failures += check_program(program_dir, program, windows)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
