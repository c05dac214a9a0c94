"""What a screen reader finds in the window, through AT-SPI as Orca asks.

Run on a session bus with the AT-SPI bus and the screen-reader switch on,
while the program starts: finds the program's window, its caption label by
name, presses the button by its accessible action, then prints the memo's
text as the Text interface reads it, then as EditableText.copyText puts it
on the clipboard (read back with xclip), each between marker lines.
"""
import subprocess
import sys
import time

import pyatspi

PROGRAM, CAPTION = sys.argv[1], sys.argv[2]


def find(root, what, predicate, deadline=10.0):
    """The first of root's descendants that predicate takes, once it shows."""
    start = time.monotonic()
    while time.monotonic() - start < deadline:
        found = pyatspi.findDescendant(root, predicate, True)
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"no {what} in {root.name!r}")


def program(deadline=15.0):
    start = time.monotonic()
    while time.monotonic() - start < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == PROGRAM and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit(f"no application named {PROGRAM!r} on the accessibility bus")


def clipboard(deadline=5.0):
    """The clipboard's text, once there is any."""
    start = time.monotonic()
    while True:
        held = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=5).stdout
        if held or time.monotonic() - start >= deadline:
            return held
        time.sleep(0.1)


app = program()
# By role, not role name: AT-SPI 2.46 names a button "push button", 2.56 "button".
label = find(app, "label named " + CAPTION, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == CAPTION)
button = find(app, "button", lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
memo = find(app, "text area", lambda a: a.getRole() == pyatspi.ROLE_TEXT)
print(f"found the label {label.name!r}, the button {button.name!r} and the memo", file=sys.stderr)

action = button.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
action.doAction(names.index("Press") if "Press" in names else 0)
text = memo.queryText()
for _ in range(50):
    if text.characterCount > 0:
        break
    time.sleep(0.1)

print("--- read")
print(text.getText(0, -1))
memo.queryEditableText().copyText(0, text.characterCount)
print("--- copied")
print(clipboard())
