#!/usr/bin/python3
# Stands in for a screen reader on the test's accessibility bus: it listens
# to the keyboard (synchronously, as a screen reader does, so that the
# program's toolkit holds each key until the listener has seen it) and to
# focus and text changes, and reads the text, caret and name of each box
# that tells of a change, as a screen reader speaks it.
# Usage: screen_reader.py; runs until it is stopped.

import pyatspi


def read_box(event):
    try:
        box = event.source
        text = box.queryText()
        text.getText(0, -1)
        text.caretOffset
        box.name
        box.getRoleName()
        box.getState()
    except Exception:
        # A box of a program that has just ended, or that has no text.
        pass


def hear_key(event):
    return False  # never consumes a key


def main():
    for kind in ("object:text-changed", "object:text-caret-moved", "object:state-changed:focused", "focus:"):
        pyatspi.Registry.registerEventListener(read_box, kind)
    pyatspi.Registry.registerKeystrokeListener(
        hear_key, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
