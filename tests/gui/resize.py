#!/usr/bin/env python3
"""Resizing the main window lays the panels out again.

    resize.py PROGRAM SCREENSHOT_PARENT DATA_DIR SEQUENCE_FILE [profile]

The panels keep their distances to the window's right and bottom edges when
the window is made smaller and larger; a window too low for them hides them,
and making it large again shows them laid out anew. With "profile" the same
runs on the two profile displays.
"""
import os
import sys
import time

from driver import MAIN_TITLE, Session, run


def margins(s):
    """(right margin of every sequence panel, bottom margin of the lowest panel,
    left and top of the first panel) in the main window."""
    wx, wy, ww, wh = s.main_window().rect
    panels = s.panels()
    right = sorted({wx + ww - (p.rect[0] + p.rect[2]) for p in panels if p.rect[0] > panels[0].rect[0]})
    bottom = wy + wh - max(p.rect[1] + p.rect[3] for p in panels)
    return right, bottom, (panels[0].rect[0] - wx, panels[0].rect[1] - wy)


def resize(s, width, height, panel_count):
    main = s.main_window()
    s.xdotool("windowsize", main.id, width, height)
    s.wait_for(f"the window at {width}x{height}",
               lambda: s.main_window().rect[2:] == (width, height))
    time.sleep(0.6)
    if panel_count:
        return s.wait_panels(panel_count)
    s.wait_for("the panels to hide", lambda: not s.panels())
    return []


def scenario(args):
    program, shots, data, sequence_file = args[:4]
    profile = len(args) > 4 and args[4] == "profile"
    if profile:
        files = [os.path.join(data, "profile1.aln"), os.path.join(data, "profile2.aln")]
        argv = ["/profile1=profile1.aln", "/profile2=profile2.aln"]
        count = 4
    else:
        files, argv, count = [sequence_file], [os.path.basename(sequence_file)], 2
    name = os.path.basename(program) + "-resize" + ("-profile" if profile else "")
    with Session(name, program, argv, files=files, screenshots=shots) as s:
        s.wait_window(MAIN_TITLE)
        first = s.wait_panels(count)
        start = margins(s)
        width, height = s.main_window().rect[2:]
        print(f"window {width}x{height}, margins {start}")

        resize(s, width - 200, height - 150, count)
        s.screenshot("smaller")
        smaller = s.panels()
        assert margins(s) == start, f"smaller: margins {margins(s)}, were {start}"
        assert smaller[-1].rect[2] == first[-1].rect[2] - 200, "the sequence panel did not narrow"

        resize(s, width + 150, height + 100, count)
        s.screenshot("larger")
        assert margins(s) == start, f"larger: margins {margins(s)}, were {start}"
        assert s.panels()[-1].rect[3] > first[-1].rect[3], "the panels did not grow"
        for panel in s.panels():
            assert s.dark_pixels(panel.rect) > 0, f"panel {panel} is empty after the resize"

        resize(s, width, 60, 0)
        s.screenshot("too-low")
        resize(s, width, height, count)
        s.screenshot("restored")
        assert margins(s) == start, f"restored: margins {margins(s)}, were {start}"
        assert [p.rect for p in s.panels()] == [p.rect for p in first], "not laid out as at the start"
        assert s.alive()


if __name__ == "__main__":
    sys.exit(run(scenario))
