"""Steps the quality scenarios share: reading the quality curve and the shaded
cells of a sequence panel, finding the sliders of a quality dialog, and the
Quality menu's status item (drawn in blue while enabled, which the menu reader
of the driver does not read)."""
import time

from driver import BLUE, FILE_BOX, GREY

# The panels' courier at 10 points: cells 8 pixels wide and 15 high, descent 3.
CELL_WIDTH = 8
LINE_HEIGHT = 15
DESCENT = 3
HEADER_LINES = 1
EXCEPTION_GREY = (150, 150, 150)
SEGMENT_GREY = (63, 63, 63)


def column_x(panel, column, first_column=0):
    """The screen x of the curve's point of a column: the inner left edge, one
    standard character, half a cell."""
    return panel.rect[0] + 1 + CELL_WIDTH + CELL_WIDTH // 2 + (column - first_column) * CELL_WIDTH


def curve_y_of_score(panel, score):
    """The screen y where the curve lies for a score: 100 is 50 pixels above
    the panel's inner bottom (one pixel above the frame), 0 on it."""
    inner_bottom = panel.rect[1] + panel.rect[3] - 2
    return inner_bottom - int(score * 50 / 100.0)


def curve_heights(s, panel, pairs):
    """The curve's y over each pair of equal columns (pair k holds columns 2k
    and 2k + 1, so the curve is level between their points): for each pair,
    the black pixels of the pixel column half-way between, in the quality
    strip at the panel's foot."""
    x, y, w, h = panel.rect
    strip_top = y + h - 53
    image = s.capture((x, strip_top, w, 53))
    found = []
    for k in range(pairs):
        px = column_x(panel, 2 * k) + CELL_WIDTH // 2
        ys = [yy for yy in range(strip_top, strip_top + 53) if image.pixel(px, yy) == (0, 0, 0)]
        found.append(ys)
    return found


def shaded_cells(s, panel, colour, rows, columns):
    """The (row, column) cells of the panel's rows whose box is painted in the
    colour: at least a quarter of the cell's pixels have it."""
    x, y, w, h = panel.rect
    image = s.capture(panel.rect)
    left = x + 1 + CELL_WIDTH
    top = y + 1 + HEADER_LINES * LINE_HEIGHT + DESCENT + 1
    cells = set()
    for r in range(rows):
        for c in range(columns):
            cx, cy = left + c * CELL_WIDTH, top + r * LINE_HEIGHT
            if cx + CELL_WIDTH > x + w or cy + LINE_HEIGHT > y + h:
                continue
            hits = sum(1 for yy in range(cy, cy + LINE_HEIGHT) for xx in range(cx, cx + CELL_WIDTH)
                       if image.pixel(xx, yy) == colour)
            if hits * 4 >= CELL_WIDTH * LINE_HEIGHT:
                cells.add((r, c))
    return cells


def sliders(s, dialog):
    """The horizontal scroll bars of a dialog, top to bottom: childless
    windows 14 to 17 pixels high and under 100 wide (labels are 13 high,
    buttons and popups 21 or more)."""
    bars = [w for w in s.window(dialog.id).walk()
            if w.viewable and not w.children and 14 <= w.rect[3] <= 17 and 30 <= w.rect[2] < 100]
    return sorted(bars, key=lambda w: w.rect[1])


def label_value(s, dialog, label):
    """The text after a label on its line: (the gap in blanks, the text)."""
    texts = s.read_texts(s.window(dialog.id).rect)
    for t in texts:
        if t.text == label:
            after = [u for u in texts if abs(u.y - t.y) <= 2 and u.x > t.x + t.w]
            if not after:
                return None
            nearest = min(after, key=lambda u: u.x)
            return (nearest.x - (t.x + t.w)) // 7, nearest.text
    return None


def exceptions_item(s):
    """Posts the Quality menu: (menu, its third item's rectangle, its label,
    enabled, marked)."""
    menu, items = s.open_menu("Quality")
    item = items[2]
    enabled = True
    label = s.read_texts(item.rect, BLUE)
    if not label:
        label = s.read_texts(item.rect, GREY)
        enabled = False
    text = label[0].text if label else ""
    marked = bool(label) and s._marked(item.rect, label[0])
    return menu, item, text, enabled, marked


def toggle_exceptions(s):
    """Picks "Show Exceptional Activities"; returns whether it is marked after."""
    menu, item, text, enabled, _ = exceptions_item(s)
    assert text == "Show Exceptional Activities" and enabled, f"third Quality item {text!r} enabled {enabled}"
    s.click_at(*item.centre)
    s.wait_for("the Quality menu to close", lambda: all(w.id != menu.id for w in s.top_windows()), 5)
    s.settle()
    menu, item, text, enabled, marked = exceptions_item(s)
    s.dismiss_menu(menu)
    return marked


def wait_settled(s):
    time.sleep(0.3)
    s.settle()


def move_aside(s, dialog):
    """Moves a dialog below the main window, off the panels it would hide."""
    main = s.main_window()
    s.xdotool("windowmove", dialog.id, 20, main.rect[1] + main.rect[3] + 20)
    s.wait_for("the dialog to move", lambda: s.window(dialog.id).rect[1] >= main.rect[1] + main.rect[3], 5)
    wait_settled(s)


def visible_rows(panel, footer_lines=1):
    """The rows a sequence panel shows: the text lines that fit above the
    quality strip, less the header and footer lines."""
    return (panel.rect[3] - 50) // LINE_HEIGHT - 1 - HEADER_LINES - footer_lines


def choose_listed_file(s, name):
    """Answers the open-file box with a file of the program's folder once the
    box lists it (a slow build fills the list late) and returns True. In the
    sanitizer build the box lists no folder at all and refuses a typed path;
    there the box is cancelled and False returned, for the caller to leave out
    the steps that need the file."""
    box = s.wait_window(FILE_BOX)
    deadline = time.monotonic() + 8
    while time.monotonic() < deadline:
        if s.find_text(s.window(box.id).rect, name) is not None:
            s.choose_file(name)
            return True
        time.sleep(0.3)
    assert sanitized(s.program), f"the open-file box does not list {name}"
    print(f"the open-file box lists nothing in this build: {name} not chosen")
    s.choose_file("")
    return False


def wait_message_box(s, dialog):
    """Waits for a message box other than the open dialog: (box, its texts)."""
    box = s.wait_for("a message box", lambda: ([b for b in s.boxes() if b.id != dialog.id] or [None])[-1])
    time.sleep(0.3)
    return box, s.read_texts(box.rect)


def sanitized(program):
    """Whether the program is a sanitizer build (its code runs many times slower)."""
    with open(program, "rb") as binary:
        return b"__asan_init" in binary.read()


def expect_label(s, dialog, label, want, seconds=30):
    """Waits until the text after the label is the wanted (gap, text)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if label_value(s, dialog, label) == want:
            return
        time.sleep(0.2)
    assert False, f"{label!r} reads {label_value(s, dialog, label)}, not {want}"


def matrix_choice(s, dialog):
    """The chosen radio button of the dialog's "Weight Matrix" group: the one
    whose diamond, left of its blue label, is filled (more pixels darker than
    the background than the outline of the other)."""
    texts = [t for t in s.read_texts(s.window(dialog.id).rect, BLUE) if t.text in ("Identity", "User defined")]
    assert len(texts) == 2, f"radio buttons {texts}"
    image = s.capture(s.window(dialog.id).rect)

    def ink(t):
        return sum(sum(image.pixel(x, y)) < 560 for x in range(t.x - 16, t.x - 2) for y in range(t.y - 2, t.y + t.h + 2))
    return max(texts, key=ink).text
