#!/usr/bin/env python3
"""The starts of the four programs from a program directory whose name holds a backslash.

Each program shows the "Critical Error" box instead of its window; its text says that the
program directory cannot be used and why, and names the program's path. "No" is pressed as a
screen reader user presses it, and the program ends with exit code 1.

Usage: backslash_dir_read.py PROGRAM_DIR START_FOLDER (on a display and session bus of its own,
see backslash_dir_e2e.sh)
"""

import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from a11y_read import PRESS, actions, application, find, report, wait_for  # noqa: E402

REFUSAL = ("The program directory cannot be used: its path holds a backslash, which would "
           "separate folders: ")
# program: the title of its main window
REFUSED = {"kantil": "Kantil", "brevo": "Brevo", "galdur": "Galdur", "vndl-setup": "Vindel - Setup"}


def texts(node):
    found = [node.name] if node.getRoleName() == "label" else []
    for child in node:
        found += texts(child)
    return found


def first_window(app, titles):
    return wait_for(lambda: next((w for w in app if w.name in titles), None))


def press(window, name):
    button = find(window, name, PRESS)
    if not button:
        return False
    button.queryAction().doAction(actions(button).index(PRESS))
    return True


def ended(process):
    code = process.poll()
    return "still running" if code is None else f"ended with exit code {code}"


def ended_with(process, code):
    try:
        return process.wait(timeout=30) == code
    except subprocess.TimeoutExpired:
        return False


def start(program_dir, program, cwd):
    return subprocess.Popen([os.path.join(program_dir, program)], cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def check_refused(program_dir, start_folder, program, title):
    process = start(program_dir, program, start_folder)
    try:
        app = application(program)
        if not app:
            return [f"{program}: not on the accessibility bus ({ended(process)})"]
        window = first_window(app, ("Critical Error", title))
        if not window:
            return [f"{program}: neither its window nor an error box showed"]
        if window.name == title:
            return [f"{program}: started with the program directory {program_dir}"]
        path = os.path.join(program_dir, program)
        said = wait_for(lambda: next((t for t in texts(window) if REFUSAL + path in t), None),
                        seconds=10)
        failures = [] if said else [f"{program}: the box says {texts(window)}"]
        if not press(window, "No"):
            return failures + [f"{program}: no button No in the box"]
        if not ended_with(process, 1):
            failures.append(f"{program}: did not end with exit code 1 ({process.poll()})")
        return failures
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    program_dir, start_folder = sys.argv[1], sys.argv[2]
    # The registry is up before the first program starts, so that no program asks for the
    # accessibility bus while it is still being launched.
    if not wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None):
        print("FAIL: the accessibility registry did not start")
        return 1
    failures = []
    for program, title in REFUSED.items():
        failures += check_refused(program_dir, start_folder, program, title)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
