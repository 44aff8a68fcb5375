#!/usr/bin/python3
# The settings dialog as a screen reader meets it through AT-SPI, beside Qt's own colour
# dialog: each control with a role and a name, the colour said and said again when it
# changes, the scene a picture, the link a link; the colour dialog opened and closed by the
# Press action, as a screen reader's user opens it, and the colour chosen there saved.
#   at-spi-settings.py PROGRAM
# Runs on an X server and a session bus of its own (at-spi's bus is started on demand).
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

GENEROUS_S = 60
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def wait_for(find, what):
    """What find() gives, asked again until it gives something; None where it never does."""
    end = time.monotonic() + GENEROUS_S
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    check(False, "never came: " + what)
    return None


def nodes(accessible):
    """The accessible and everything below it."""
    yield accessible
    for child in accessible:
        if child is not None:
            yield from nodes(child)


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(accessible):
    action = accessible.queryAction()
    action.doAction(actions(accessible).index("Press"))


def describe(accessible):
    return "%s %r" % (accessible.getRoleName(), accessible.name)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def dialog_named(app, name):
    for window in app:
        if window is not None and window.getRole() == pyatspi.ROLE_DIALOG and window.name == name:
            return window
    return None


def controls(window):
    """What a keyboard or a screen reader can act on: whatever takes the focus."""
    return [n for n in nodes(window) if n.getState().contains(pyatspi.STATE_FOCUSABLE)]


def unnamed(window):
    return [describe(c) for c in controls(window) if not c.name.strip()]


def main():
    folder = tempfile.mkdtemp()
    try:
        # A folder of the test's own: the settings live beside the program.
        program = os.path.join(folder, "pellorin")
        shutil.copy(sys.argv[1], program)
        ini = os.path.join(folder, "Pellorin.ini")
        with open(ini, "w") as file:
            file.write("[General]\nColor=#336699\nStick=7\n")
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        child = subprocess.Popen([program], env=environment)
        try:
            run(child)
            with open(ini) as file:
                stored = file.read()
            check(stored == "[General]\nColor=#010203\nStick=7\n", "the colour chosen is saved, not %r" % stored)
        finally:
            if child.poll() is None:
                child.kill()
            child.wait()
    finally:
        shutil.rmtree(folder)


def run(child):
    app = wait_for(lambda: application(child.pid), "the program on the accessibility bus")
    if not app:
        return
    settings = wait_for(lambda: dialog_named(app, "Settings"), "the dialog \"Settings\"")
    if not settings:
        return
    everything = list(nodes(settings))

    def one(role, name):
        found = [n for n in everything if n.getRole() == role and n.name == name]
        check(len(found) == 1, "one %s named %r among %s" % (role, name, [describe(n) for n in everything]))
        return found[0] if found else None

    count = one(pyatspi.ROLE_SPIN_BUTTON, "Count")
    if count:
        check(count.queryValue().currentValue == 7, "the count's value is 7")
    colour = one(pyatspi.ROLE_PUSH_BUTTON, "Color")
    one(pyatspi.ROLE_IMAGE, "The sticks, as the saver shows them")
    link = one(pyatspi.ROLE_LINK, "\u2669 \u266a Recommended tune \u266b \u266c")
    ok = one(pyatspi.ROLE_PUSH_BUTTON, "OK")
    one(pyatspi.ROLE_PUSH_BUTTON, "About...")
    check(not unnamed(settings), "every control of the settings is named, not %s" % unnamed(settings))
    if link:
        check("Press" in actions(link), "the link can be pressed")
    if not colour or not ok:
        return
    check(colour.description == "#336699", "the colour button says its colour, not %r" % colour.description)

    # Qt's own dialog, opened by the screen reader's Press: its controls are what a plain
    # Qt dialog gives, and the settings' controls stand comparison with them.
    press(colour)
    colours = wait_for(lambda: next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_DIALOG
                                     and w.name != "Settings"), None), "the colour dialog")
    if not colours:
        return
    baseline = controls(colours)
    check(any(c.getRole() == pyatspi.ROLE_SPIN_BUTTON and c.name.strip() for c in baseline),
          "the colour dialog's fields are named: %s" % [describe(c) for c in baseline])
    named_share = lambda window: sum(1 for c in controls(window) if c.name.strip()) / max(1, len(controls(window)))
    check(named_share(settings) >= named_share(colours),
          "the settings name as many of their controls as Qt's colour dialog does")
    # A colour chosen there the way a screen reader's user sets a field: through its value.
    fields = {c.name.strip().rstrip(":"): c for c in baseline if c.getRole() == pyatspi.ROLE_SPIN_BUTTON}
    buttons = [c for c in nodes(colours) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "OK"]
    check(len(buttons) == 1, "the colour dialog has an OK button")
    if all(part in fields for part in ("Red", "Green", "Blue")) and buttons:
        for part, value in (("Red", 1), ("Green", 2), ("Blue", 3)):
            fields[part].queryValue().currentValue = value
        press(buttons[0])
        check(wait_for(lambda: colour.description == "#010203", "the new colour said") is not None,
              "the colour button says the chosen colour")
    else:
        check(False, "the colour dialog has fields for red, green and blue: %s" % [describe(c) for c in baseline])

    press(ok)
    try:
        code = child.wait(GENEROUS_S)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "the program ends with the dialog, exit code 0, not %s" % code)


main()
if failures:
    sys.exit(1)
print("PASS: the settings read through AT-SPI")
