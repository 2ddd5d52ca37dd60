#!/usr/bin/python3
# Prints what a screen reader finds in a running application through AT-SPI:
# one "role<TAB>name" line for each accessible object, depth first, with
# "<TAB>description" after it for an object that has a description.
# Usage: accessible_tree.py APPLICATION SECONDS
# Waits up to SECONDS for the application to show a window (frame); exits 1
# when it does not.

import sys
import time

import pyatspi


def application_named(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(index)
        if candidate is not None and candidate.name == name:
            return candidate
    return None


def has_frame(application):
    return any(application.getChildAtIndex(i).getRole() == pyatspi.ROLE_FRAME
               for i in range(application.childCount))


def walk(accessible, lines):
    line = f"{accessible.getRoleName()}\t{accessible.name}"
    if accessible.description:
        line += f"\t{accessible.description}"
    lines.append(line)
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, lines)


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    deadline = time.monotonic() + seconds
    while True:
        application = application_named(name)
        if application is not None and has_frame(application):
            break
        if time.monotonic() > deadline:
            print(f"no window of {name} on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.2)
    lines = []
    walk(application, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
