#!/usr/bin/python3
# Copyright (C) 2026 The Zarvo developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game as a screen reader sees it, over AT-SPI, played by keys alone.

    accessible_game.py game      a whole game, lesson included: the names and
                                 roles on both screens, the balloon's text and
                                 its text-changed events, the list's keys; ends
                                 the program with the exit area's press action
    accessible_game.py check     the start-up check's instructions as text

Keys go to the game with xdotool (never the pointer). Every wait has a
deadline and says what it waited for. The accessible tree of each screen is
printed as a screen reader gets it.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GREETING = ("Hello, BOB I am Zarvo the Zuzo Ruridu. Please scroll down my brain box and select a Brain. "
            "The main one is called Word.")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    """Lets the event listeners run."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(seconds, what, condition, quiet=False):
    """Until condition() gives a true value, which is returned; with quiet, a
    timeout returns None rather than failing."""
    end = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # an object that went between two calls: ask again
            value = None
        if value:
            return value
        if time.monotonic() > end:
            if quiet:
                return None
            fail(f"waited {seconds}s for {what}")
        time.sleep(0.05)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


# ---- reading the tree

def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "zarvo":
            return a
    return None


def window(title):
    a = app()
    if a is None:
        return None
    a.clearCache()
    for w in a:
        if w is not None and title in (w.name or ""):
            return w
    return None


def walk(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from walk(child)


def text_of(node):
    try:
        t = node.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, t.characterCount)


def states(node):
    s = node.getState()
    return [name for name, state in (("showing", pyatspi.STATE_SHOWING), ("focused", pyatspi.STATE_FOCUSED),
                                     ("selected", pyatspi.STATE_SELECTED), ("enabled", pyatspi.STATE_SENSITIVE),
                                     ("focusable", pyatspi.STATE_FOCUSABLE)) if s.contains(state)]


def has(node, state):
    return node.getState().contains(state)


def named(win, name, role=None):
    """The first object named `name` (of the role, when given) under `win`."""
    for node in walk(win):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    return None


def balloon(win):
    for node in walk(win):
        if node.description == "What Dr. Zarvo says":
            return node
    return None


def dump(win, heading):
    """The tree as a screen reader gets it: role, name, states, text, actions."""
    print(f"---- accessible tree: {heading}")
    print(f"{win.getRoleName()} '{win.name}'")

    def show(node, depth):
        for child in node:
            if child is None:
                continue
            line = "  " * depth + f"{child.getRoleName()} '{child.name}'"
            if child.description:
                line += f" ({child.description})"
            line += " [" + " ".join(states(child)) + "]"
            text = text_of(child)
            if text and text != child.name:
                line += f" text='{text[:60]}'" + ("..." if len(text) > 60 else "")
            try:
                action = child.queryAction()
                line += " actions=" + ",".join(action.getName(i) for i in range(action.nActions))
            except NotImplementedError:
                pass
            print(line)
            show(child, depth + 1)

    show(win, 1)
    sys.stdout.flush()


def expect(win, name, role, what):
    node = named(win, name, role)
    if node is None:
        fail(f"no {role} named '{name}' ({what}) in the tree")
    return node


# ---- the events of the balloon

text_events = []


def on_text_changed(event):
    # Every event, whatever its source: asking the source for more could fail
    # when it has already changed again. The lines are the balloon's alone.
    text_events.append((event.type, str(event.any_data)))


def inserted(line):
    """A text-changed insertion of `line` (after a blank when it continues the balloon)."""
    return any(t.startswith("object:text-changed:insert") and d.strip() == line for t, d in text_events)


def wait_for_event(line):
    if not wait_for(10, f"a text-changed event with '{line}'", lambda: inserted(line), quiet=True):
        recent = "\n".join(f"  {t} '{d[:80]}'" for t, d in text_events[-10:])
        fail(f"waited 10s for a text-changed event with '{line}'; the last text events:\n{recent}")


# ---- the game

def listen(ready_file):
    """Registers for the balloon's events, then says so in `ready_file`. The
    game is started only then: its bridge asks which events are listened for
    as it starts, and learns of a listener registered later only by a signal
    that it can miss while it is starting (it missed it 1 run in 5)."""
    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    pump()
    with open(ready_file, "w") as f:
        f.write("listening\n")


def play():
    main = wait_for(30, "the main window 'DR. ZARVO' in the accessible tree", lambda: window("DR. ZARVO"))
    name_box = wait_for(10, "the name box with the focus",
                        lambda: (lambda n: n if n and has(n, pyatspi.STATE_FOCUSED) else None)(
                            named(main, "Your name", "text")))
    expect(main, "Enter", "push button", "the door")
    exit_area = expect(main, "Exit", "push button", "the exit area")
    action = exit_area.queryAction()
    if [action.getName(i) for i in range(action.nActions)] != ["Press"]:
        fail("the exit area has no press action")
    opening = wait_for(10, "the opening text as text",
                       lambda: next((n for n in walk(main) if "Please type your name in the box" in (text_of(n) or "")),
                                    None))
    print(f"opening text: {len(text_of(opening).splitlines())} lines as the text of a {opening.getRoleName()}")
    dump(main, "the opening screen")
    del name_box

    # The door by its access key; the list gets the focus, its first brain highlighted.
    type_text("bob")
    keys("alt+e")
    brains = wait_for(10, "the brain list 'Brains' shown with the focus",
                      lambda: (lambda n: n if n and has(n, pyatspi.STATE_SHOWING) and has(n, pyatspi.STATE_FOCUSED)
                               else None)(named(main, "Brains", "list")))
    first = brains.getChildAtIndex(0)
    if first.name != "Test.brn" or not has(first, pyatspi.STATE_SELECTED):
        fail(f"the first brain is not highlighted: '{first.name}' {states(first)}")
    expect(main, "Dr. Zarvo", "image", "the face")
    expect(main, "Your word or question", "text", "the word box")
    expect(main, "Yes", "push button", "Yes")
    expect(main, "No", "push button", "No")
    # The balloon's text is the line spoken, and its change came as an event.
    words = wait_for(15, "the greeting in the balloon", lambda: (lambda b: b if b and text_of(b) == GREETING else None)(
        balloon(main)))
    wait_for_event(GREETING)
    dump(main, "the office, during the greeting")

    # Down moves the highlight and starts nothing; Up moves it back.
    keys("Down")
    second = brains.getChildAtIndex(1)
    wait_for(5, "the highlight on the second brain", lambda: has(second, pyatspi.STATE_SELECTED))
    yes = named(main, "Yes", "push button")
    if not has(brains, pyatspi.STATE_SHOWING) or has(yes, pyatspi.STATE_SHOWING):
        fail("Down in the brain list started a game")
    keys("Up")
    wait_for(5, "the highlight on the first brain again", lambda: has(first, pyatspi.STATE_SELECTED))

    # Enter chooses: the game starts on Yes.
    keys("Return")
    ready = lambda b: has(b, pyatspi.STATE_SHOWING) and has(b, pyatspi.STATE_SENSITIVE) and has(
        b, pyatspi.STATE_FOCUSED)
    # Each answer waits until the line has been spoken to its end (the talk
    # lock is on by then) and Yes is free again: a key pressed in the 100 ms
    # between a step and its first tick could be swallowed by the lock.
    wait_for(20, "the prompt in the balloon", lambda: (text_of(words) or "").endswith("Guess it, ready?"))
    wait_for(20, "Yes with the focus after the prompt", lambda: ready(yes))
    if has(brains, pyatspi.STATE_SHOWING):
        fail("the brain list is still shown in the game")
    keys("space")  # ready

    def waited_on(line):
        # The line stays in the balloon while the game waits for the answer.
        wait_for(15, f"'{line}' in the balloon", lambda: (text_of(words) or "").endswith(line))
        wait_for_event(line)

    waited_on("IS IT AN ANIMAL?")
    wait_for(15, "Yes with the focus after the question", lambda: ready(yes))
    keys("alt+n")
    waited_on("Am I right?")
    wait_for(15, "Yes with the focus after the guess", lambda: ready(yes))
    dump(main, "the office, a guess waiting for its answer")
    keys("alt+n")  # wrong

    box = named(main, "Your word or question", "text")
    wait_for(15, "the word box with the focus", lambda: has(box, pyatspi.STATE_SHOWING) and has(
        box, pyatspi.STATE_FOCUSED))
    type_text("sand")
    wait_for(5, "the word in the box", lambda: text_of(box) == "SAND")
    keys("Return")
    wait_for(10, "the word box emptied", lambda: text_of(box) == "")
    type_text("is it fine")
    wait_for(5, "the question in the box", lambda: text_of(box) == "IS IT FINE")
    keys("Return")
    wait_for(10, "the word box to go", lambda: not has(box, pyatspi.STATE_SHOWING))
    # The step that hides the box enables Yes and gives it the focus; the talk
    # lock comes 100 ms later and would swallow an Alt+Y pressed before it. So
    # the answer waits until the question has been read back to its last word,
    # when the lock is on, and then for Yes to come free again.
    wait_for(20, "the question read back", lambda: (text_of(words) or "").endswith("SAND"))
    wait_for(20, "Yes with the focus after the word box went", lambda: ready(yes))
    keys("alt+y")  # the question describes SAND

    wait_for(15, "the brain list again with the focus", lambda: has(brains, pyatspi.STATE_SHOWING) and has(
        brains, pyatspi.STATE_FOCUSED))
    if not has(first, pyatspi.STATE_SELECTED):
        fail("the brain just played is not highlighted")
    dump(main, "the office after the game")
    print("the exit area's press action")
    try:
        exit_area.queryAction().doAction(0)
    except Exception:
        pass  # the program may end before it answers


def check_window():
    check = wait_for(30, "the check window 'Verifying' in the accessible tree", lambda: window("Verifying"))
    wait_for(10, "the instructions as text",
             lambda: any("Some important files are missing" in (text_of(n) or "") for n in walk(check)))
    dump(check, "the start-up check with the instructions")


def main():
    if sys.argv[1] == "game":
        listen(sys.argv[2])
    {"game": play, "check": check_window}[sys.argv[1]]()
    print("accessible_game.py: done")


if __name__ == "__main__":
    main()
