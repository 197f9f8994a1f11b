#!/usr/bin/python3
"""Drives the bubble dialog of a running filterhost as a user of a screen reader would: through
the accessibility bus (AT-SPI), finding each control by its label or name, never by its place.

Steps, in order:
  field:LABEL=VALUE   the text field after the label LABEL gets VALUE and is committed (Return)
  press:NAME          the button named NAME is pressed

Exits 0 once every step was done, 1 with a message on standard error when the dialog or a
control is not there in time.
"""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TITLE = "Zindle"
WAIT_SECONDS = 60


def wait_for(find, what):
    """What find returns once it returns something; the bus is asked again until then."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.05)
    sys.exit(f"dialog_user: no {what} within {WAIT_SECONDS} s")


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def in_order(node):
    """node and everything below it, in the order the dialog lays its controls out."""
    yield node
    for child in children(node):
        yield from in_order(child)


def dialog():
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        for frame in children(application):
            if frame.get_role() == Atspi.Role.FRAME and frame.get_name() == TITLE and \
                    frame.get_state_set().contains(Atspi.StateType.SHOWING):
                return frame
    return None


def field_after(window, label):
    seen_label = False
    for node in in_order(window):
        role = node.get_role()
        if role == Atspi.Role.LABEL and node.get_name() == label:
            seen_label = True
        elif seen_label and role == Atspi.Role.TEXT and \
                node.get_state_set().contains(Atspi.StateType.EDITABLE):
            return node
    return None


def button(window, name):
    for node in in_order(window):
        if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name:
            return node
    return None


def do_action(node, wanted):
    for index in range(node.get_n_actions()):
        # The only name of an action that does not depend on the locale in this version.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            name = node.get_action_name(index)
        if name == wanted:
            return node.do_action(index)
    sys.exit(f"dialog_user: {node.get_role_name()} '{node.get_name()}' has no action {wanted}")


def fill(window, label, value):
    field = wait_for(lambda: field_after(window, label), f"field after the label {label}")
    field.grab_focus()
    if not field.set_text_contents(value):
        sys.exit(f"dialog_user: the field after {label} did not take the text")
    text = field.get_text(0, -1)
    if text != value:
        sys.exit(f"dialog_user: the field after {label} holds {text!r}, not {value!r}")
    # A one-line field commits on Return; the text box commits when the dialog is confirmed.
    if field.get_state_set().contains(Atspi.StateType.SINGLE_LINE):
        do_action(field, "activate")


def press(window, name):
    do_action(wait_for(lambda: button(window, name), f"button {name}"), "click")


def main(steps):
    window = wait_for(dialog, f"'{TITLE}' window")
    for step in steps:
        kind, _, argument = step.partition(":")
        if kind == "field":
            label, _, value = argument.partition("=")
            fill(window, label, value)
        elif kind == "press":
            press(window, argument)
        else:
            sys.exit(f"dialog_user: unknown step {step}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
