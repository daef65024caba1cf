"""Drives the window program under its own Xvfb, for the window tests.

A scenario runs inside one Session:

    with Session("menus", program, ["family.fa"], files=[path]) as s:
        main = s.wait_window(MAIN_TITLE)
        s.pick("File", "Quit")
        assert s.wait_exit() == 0

The session starts an Xvfb of its own (1280x1024x24, the display number read
through -displayfd) and the program in a fresh temporary folder holding copies
of the given files, and ends both by their process ids. Windows are found by
name and their tree read through Xlib; the text of labels, menu items, buttons
and boxes is read from the screen by matching the glyphs of the toolkit's label
font (7x13, drawn in black, in grey when the control is disabled, in blue on
check boxes), and the display panels' text by the glyphs of courier at the
chosen size.

The steps: wait_window, wait_box, wait_panels, wait_exit; menu_bar, open_menu,
pick (with a submenu), menu_items (label, enabled, check mark); controls,
popup_items, choose_popup; click_at, click_text, click_arrow, type_into, keys;
answer_box, box_message; choose_file; close_window (the close box); resize
through xdotool("windowsize", ...); read_texts, read_panel, panels,
scroll_bars; screenshot.

Every step waits under a watchdog: when what it waits for does not come, the
session saves a screenshot, lists the open windows with their texts, closes
any box, kills the program and raises StepFailed, so a test fails and never
hangs; a fatal box of the program fails the step at once, and a whole scenario
has a time limit too. Screenshots go to $QUENLORA_SCREENSHOT_DIR (default
gui-screenshots/ in the folder the test names, the build tree) and their paths
are printed.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xlib  # noqa: E402

SKIP = 77
MAIN_TITLE = "TambrilR (1.2)"
MENU_TITLES = ["File", "Edit", "Alignment", "Trees", "Colors", "Quality", "Help"]
FILE_ITEMS = ["Load Sequences", "Append Sequences", "Save Sequences as...", "Load Profile 1",
              "Load Profile 2", "Save Profile 1 as...", "Save Profile 2 as...",
              "Write Alignment as PostScript", "Write Profile 1 as PostScript",
              "Write Profile 2 as PostScript", "Quit"]
MODE_ITEMS = ["Multiple Alignment Mode", "Profile Alignment Mode"]
FONT_SIZES = ["8", "10", "12", "14", "18"]

LABEL_FONT = "7x13"
# The panels' courier at each size of the font-size popup (10 points: 8 x 15 cells).
PANEL_FONTS = {size: f"-*-courier-medium-r-*--*-{size * 10}-*-*-*-*-*-*" for size in (8, 10, 12, 14, 18)}
BLACK = (0, 0, 0)
# A disabled control's label is a mid grey, a shade that depends on its background.
GREY = [(g, g, g) for g in range(0x50, 0x91)]
BLUE = (0, 0, 0xFF)  # the toolkit's check boxes have blue labels
# The toolkit's fatal-error box: a window named " " without a button, which
# waits for a window manager's close (the watchdog sends it).
FATAL_BOX = " "
FILE_BOX = "file_selection_popup"
STEP_SECONDS = 20
SCENARIO_SECONDS = 150


class StepFailed(Exception):
    pass


class Text:
    """One run of label text read from the screen, with its screen rectangle."""

    def __init__(self, x, y, w, h, text):
        self.x, self.y, self.w, self.h, self.text = x, y, w, h, text

    @property
    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return f"{self.text!r}@{self.x},{self.y}"


class Item:
    """One entry of a posted menu: its label, whether it is enabled, whether
    it carries a check mark, its rectangle."""

    def __init__(self, label, enabled, rect, marked=False):
        self.label, self.enabled, self.rect, self.marked = label, enabled, rect, marked

    @property
    def centre(self):
        return self.rect[0] + self.rect[2] // 2, self.rect[1] + self.rect[3] // 2

    def __repr__(self):
        return (f"{self.label!r}{'' if self.enabled else ' (disabled)'}"
                f"{' (marked)' if self.marked else ''}")


def tools_missing():
    """The tools a window test needs that are not installed, as a list."""
    return [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]


def screenshot_dir(default_parent):
    folder = os.environ.get("QUENLORA_SCREENSHOT_DIR") or os.path.join(default_parent, "gui-screenshots")
    os.makedirs(folder, exist_ok=True)
    return folder


def _start_xvfb():
    """An Xvfb on a free display: (process, ":n"), or (None, its messages)."""
    messages = ""
    for _ in range(5):
        read_fd, write_fd = os.pipe()
        log = tempfile.TemporaryFile()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=log, stderr=log)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 64)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if number.strip():
            return xvfb, ":" + number.decode().strip()
        xvfb.wait()
        log.seek(0)
        messages = log.read().decode(errors="replace")
        time.sleep(0.5)
    return None, messages


_glyph_tables = {}


def _glyph_table(display, font):
    """{13 row masks: char} for a font, built once per process."""
    if font not in _glyph_tables:
        glyphs = display.font_glyphs(font, [chr(c) for c in range(33, 127)])
        if glyphs is None:
            raise StepFailed(f"the X font {font} is missing (xfonts-base not installed?)")
        table = {}
        width = height = 0
        for ch, (w, rows) in glyphs.items():
            width, height = w, len(rows)
            key = tuple(sum(1 << i for i, c in enumerate(row) if c == "#") for row in rows)
            table.setdefault(key, ch)
        _glyph_tables[font] = (table, width, height)
    return _glyph_tables[font]


class Session:
    def __init__(self, name, program, args=(), files=(), screenshots=None, env=None,
                 scenario_seconds=SCENARIO_SECONDS):
        self.name = name
        self.program = os.path.abspath(program)
        self.args = list(args)
        self.files = list(files)
        self.shots = screenshot_dir(screenshots or os.getcwd())
        self.extra_env = env or {}
        self.scenario_seconds = scenario_seconds
        self.xvfb = None
        self.prog = None
        self.dpy = None
        self.work = None
        self.log_path = None
        self.shot_count = 0
        self.main_id = None
        self.exit_status = None

    # ---- start and end -------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def _start(self):
        # Pictures of an earlier run of this scenario would only mislead.
        for old in os.listdir(self.shots):
            if old.startswith(self.name + "-") and old[len(self.name) + 1:][:2].isdigit():
                os.remove(os.path.join(self.shots, old))
        xvfb, display = _start_xvfb()
        if xvfb is None:
            raise StepFailed(f"Xvfb did not start: {display}")
        self.xvfb, self.display = xvfb, display
        self.env = dict(os.environ, DISPLAY=display, **self.extra_env)
        # In the sanitizer build the toolkit's own leaks at exit must not turn a
        # clean end into a failure status: leaks are judged from the report
        # instead (sanitizer_reports).
        self.env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "exitcode=0"]))
        self.dpy = self._open_display()
        self.work = tempfile.mkdtemp(prefix=f"gui-{self.name}-")
        for path in self.files:
            shutil.copy(path, self.work)
        self.log_path = os.path.join(self.work, "program.log")
        self.log = open(self.log_path, "wb")
        self.prog = subprocess.Popen([self.program] + self.args, cwd=self.work, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        print(f"[{self.name}] {os.path.basename(self.program)} {' '.join(self.args)} on {display}"
              f" (pid {self.prog.pid}) in {self.work}")
        signal.signal(signal.SIGALRM, self._scenario_timeout)
        signal.alarm(self.scenario_seconds)

    def _open_display(self):
        deadline = time.monotonic() + 10
        while True:
            try:
                return xlib.Display(self.display)
            except RuntimeError:
                if time.monotonic() > deadline:
                    raise StepFailed(f"display {self.display} does not answer")
                time.sleep(0.1)

    def _scenario_timeout(self, signum, frame):
        raise StepFailed(f"the whole scenario took longer than {self.scenario_seconds} s")

    def __exit__(self, kind, value, tb):
        signal.alarm(0)
        try:
            if kind is None:
                # Every scenario also fails on what a sanitizer build reports.
                reports = sanitizer_reports(self.program_output())
                if reports:
                    what = "the sanitizer reported:\n" + "\n".join(reports)
                    self._report_failure(what)
                    raise StepFailed(what)
            elif not getattr(value, "reported", False):
                # A failed check (not a watchdog): keep the picture of what was on the screen.
                self._report_failure(str(value) or kind.__name__)
        finally:
            self._stop()
        return False

    def _stop(self):
        if self.prog is not None and self.prog.poll() is None:
            self.prog.kill()
            self.prog.wait()
        if self.dpy is not None:
            self.dpy.close()
            self.dpy = None
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if self.log_path:
            self.log.close()
            self.log_path, log_path = None, self.log_path
            output = open(log_path, "rb").read().decode(errors="replace")
            if output.strip():
                print(f"[{self.name}] program output:\n{output.rstrip()}")
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)

    def program_output(self):
        self.log.flush()
        return open(self.log_path, "rb").read().decode(errors="replace")

    # ---- the watchdog ----------------------------------------------------------

    def fail(self, what):
        """The watchdog's way out: screenshot, window list, close boxes, kill, raise."""
        self._report_failure(what)
        error = StepFailed(what)
        error.reported = True
        raise error

    def _report_failure(self, what):
        print(f"[{self.name}] FAILED: {what}")
        try:
            self.screenshot("failure")
            print(f"[{self.name}] windows on the screen:")
            for window in self.top_windows():
                texts = [t.text for t in self.read_texts(window.rect)]
                print(f"    {window} texts {texts}")
            for window in self.top_windows():
                if window.id != self.main_id:
                    self.dpy.send_delete_window(window.id)
        except Exception as error:  # the report must not hide the failure
            print(f"[{self.name}] (while reporting: {error})")
        if self.prog is not None and self.prog.poll() is None:
            self.prog.kill()
            self.prog.wait()
            print(f"[{self.name}] program killed")

    def wait_for(self, what, condition, seconds=STEP_SECONDS, interval=0.1):
        """Polls condition() until it gives something true and returns that;
        fails the step when the time runs out or the program ends."""
        deadline = time.monotonic() + seconds
        while True:
            result = condition()
            if result:
                return result
            fatal = self.find_window(FATAL_BOX)
            if fatal is not None:
                texts = [t.text for t in self.read_texts(fatal.rect)]
                self.fail(f"{what}: the program showed its fatal box: {texts}")
            if self.prog.poll() is not None and self.exit_status is None:
                self.exit_status = self.prog.returncode
                self.fail(f"{what}: the program ended with status {self.prog.returncode}")
            if time.monotonic() > deadline:
                self.fail(f"{what}: nothing after {seconds} s")
            time.sleep(interval)

    # ---- windows ---------------------------------------------------------------

    def top_windows(self):
        """The viewable top-level windows, bottom of the stack first."""
        return [w for w in self.dpy.top_levels() if w.viewable and w.rect[2] > 1]

    def find_window(self, name):
        for window in self.top_windows():
            if window.name == name:
                return window
        return None

    def window(self, wid):
        return self.dpy.window(wid)

    def wait_window(self, name, seconds=STEP_SECONDS):
        """Waits until a viewable top-level window of this name is there; the
        first wait for the main window's title remembers it as the main window."""
        window = self.wait_for(f"window {name!r}", lambda: self.find_window(name), seconds)
        if name == MAIN_TITLE and self.main_id is None:
            self.main_id = window.id
        time.sleep(0.3)  # let it draw
        return self.window(window.id)

    def wait_window_gone(self, wid, seconds=STEP_SECONDS):
        self.wait_for(f"window 0x{wid:x} to close",
                      lambda: all(w.id != wid for w in self.top_windows()), seconds)

    def settle(self, seconds=5):
        """Waits until the main window's pixels stay the same for a quarter of
        a second (it has finished drawing), at most the given time."""
        deadline = time.monotonic() + seconds
        previous = None
        while time.monotonic() < deadline:
            main = self.main_window() if self.main_id is not None else None
            if main is None:
                return
            now = self.capture(main.rect).data
            if now == previous:
                return
            previous = now
            time.sleep(0.25)

    def main_window(self):
        return self.window(self.main_id)

    def boxes(self):
        """Viewable top-level windows other than the main window and posted menus
        (a menu has no name)."""
        return [w for w in self.top_windows()
                if w.id != self.main_id and w.name is not None and w.name != MAIN_TITLE]

    # ---- the screen ------------------------------------------------------------

    def screenshot(self, label):
        self.shot_count += 1
        path = os.path.join(self.shots, f"{self.name}-{self.shot_count:02d}-{label}.png")
        done = subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                              timeout=30)
        if done.returncode == 0:
            print(f"[{self.name}] screenshot {path}")
        else:
            print(f"[{self.name}] screenshot failed: {done.stderr.decode(errors='replace').strip()}")
        return path

    def capture(self, rect):
        x, y, w, h = rect
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, 1280), min(y + h, 1024)
        return self.dpy.capture((x0, y0, max(x1 - x0, 1), max(y1 - y0, 1)))

    def read_texts(self, rect, colour=BLACK, font=LABEL_FONT, near_misses=0):
        """The runs of text in a screen rectangle, top to bottom and left to
        right. Letters closer than three cells apart make one run. With
        near_misses > 0, a cell of a run that matched no glyph exactly (a
        scaled font's letter touched by its neighbour's overhang) and the cells
        just before and after a run are read as the glyph that differs from
        them in at most that many pixels."""
        table, gw, gh = _glyph_table(self.dpy, font)
        image = self.capture(rect)
        ix, iy, iw, ih = image.rect
        rows = [image.row_bits(y, colour) for y in range(iy, iy + ih)]
        mask = (1 << gw) - 1
        found = []
        for top in range(0, ih - gh + 1):
            window_rows = rows[top:top + gh]
            ink = 0
            for bits in window_rows:
                ink |= bits
            if not ink:
                continue
            x = 0
            while x <= iw - gw:
                rest = ink >> x
                if not rest:
                    break
                if not rest & mask:
                    # jump to the first cell that holds the next inked column
                    x += (rest & -rest).bit_length() - gw
                    continue
                ch = table.get(tuple((bits >> x) & mask for bits in window_rows))
                if ch is not None:
                    found.append((top, x, ch))
                x += 1
        found.sort()
        runs = []
        for top, x, ch in found:
            for run in runs:
                if run["top"] == top and 0 <= x - run["end"] <= 2 * gw and (x - run["x"]) % gw == 0:
                    gap = (x - run["end"]) // gw
                    run["text"] += " " * gap + ch
                    run["end"] = x + gw
                    break
            else:
                runs.append({"top": top, "x": x, "end": x + gw, "text": ch})
        if near_misses:
            cells = [(ch, key) for key, ch in table.items()]

            def closest(top, x):
                if x < 0 or x > iw - gw:
                    return None
                cell = [(bits >> x) & mask for bits in rows[top:top + gh]]
                if not any(cell):
                    return None
                best, distance = None, near_misses + 1
                for ch, key in cells:
                    d = sum((a ^ b).bit_count() for a, b in zip(cell, key))
                    if d < distance:
                        best, distance = ch, d
                return best

            for run in runs:
                text = list(run["text"])
                for i, ch in enumerate(text):
                    if ch == " ":
                        text[i] = closest(run["top"], run["x"] + i * gw) or " "
                while (ch := closest(run["top"], run["x"] - gw)) is not None:
                    text.insert(0, ch)
                    run["x"] -= gw
                while (ch := closest(run["top"], run["x"] + len(text) * gw)) is not None:
                    text.append(ch)
                run["end"] = run["x"] + len(text) * gw
                run["text"] = "".join(text)
        # A lone dot or dash is more likely a speck of a drawing than a word.
        texts = [Text(ix + r["x"], iy + r["top"], r["end"] - r["x"], gh, r["text"]) for r in runs
                 if not (len(r["text"]) == 1 and r["text"] in ".,'`-_:;")]
        texts.sort(key=lambda t: (t.y, t.x))
        return texts

    def read_panel(self, panel, size=10, colour=BLACK):
        """The lines of text a display panel shows in courier of this size (the
        quality curve's strip at the panel's foot, 52 pixels with the frame, is
        left out: its line is no text)."""
        x, y, w, h = panel.rect
        return self.read_texts((x, y, w, max(h - 52, 0)), colour, PANEL_FONTS[size], near_misses=6)

    def find_text(self, rect, text, colour=BLACK):
        """The run that reads exactly text, or failing that the one that reads
        so when near misses are allowed (a text field's caret touches a letter)."""
        for near_misses in (0, 8):
            for t in self.read_texts(rect, colour, near_misses=near_misses):
                if t.text == text:
                    return t
        return None

    def wait_text(self, rect_of, text, seconds=STEP_SECONDS, colour=BLACK):
        """Waits until the text shows in the rectangle given by rect_of()."""
        return self.wait_for(f"text {text!r}", lambda: self.find_text(rect_of(), text, colour), seconds)

    # ---- pointer and keys ------------------------------------------------------

    def xdotool(self, *args):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              text=True, timeout=STEP_SECONDS)
        if done.returncode != 0:
            self.fail(f"xdotool {' '.join(map(str, args))}: {done.stderr.strip()}")
        return done.stdout

    def click_at(self, x, y, button=1):
        """Move, pause, click: a click right after a move can be lost."""
        self.xdotool("mousemove", x, y)
        time.sleep(0.15)
        self.xdotool("click", button)
        time.sleep(0.15)

    def keys(self, window_id, *names):
        """Plain key events after giving the window the focus (without a window
        manager, events sent to a window are ignored)."""
        self.xdotool("windowfocus", "--sync", window_id)
        time.sleep(0.1)
        self.xdotool("key", "--delay", 30, *names)

    def type_text(self, window_id, text):
        self.xdotool("windowfocus", "--sync", window_id)
        time.sleep(0.1)
        self.xdotool("type", "--delay", 30, text)

    def type_into(self, field, text):
        """Clicks into a text field (a Text from read_texts, or an (x, y) point),
        clears it with End and BackSpace, and types the text."""
        x, y = field.centre if isinstance(field, Text) else field
        self.click_at(x, y)
        window = self._top_window_at(x, y)
        self.xdotool("windowfocus", "--sync", window.id)
        self.xdotool("key", "End")
        self.xdotool("key", "--repeat", 80, "--delay", 5, "BackSpace")
        self.xdotool("type", "--delay", 30, text)

    def _top_window_at(self, x, y):
        for window in reversed(self.top_windows()):
            wx, wy, ww, wh = window.rect
            if wx <= x < wx + ww and wy <= y < wy + wh:
                return window
        self.fail(f"no window at {x},{y}")

    def click_text(self, rect_of, text, seconds=STEP_SECONDS):
        """Clicks the centre of a text (a button's label) once it shows."""
        found = self.wait_text(rect_of, text, seconds)
        self.click_at(*found.centre)
        return found

    def close_window(self, wid):
        """What a window manager does when the user clicks the close box."""
        self.dpy.send_delete_window(wid)

    # ---- menus -----------------------------------------------------------------

    def menu_bar(self):
        """The menu titles of the main window, left to right, as Texts."""
        main = self.main_window()
        x, y, w, h = main.rect
        return [t for t in self.read_texts((x, y, w, 32)) if t.y < y + 32]

    def _posted_menu(self, before):
        """A menu window that has become viewable since the ids in before."""
        for window in reversed(self.top_windows()):
            if window.name is None and window.id not in before and window.rect[2] > 5:
                return window
        return None

    def _post(self, x, y, what):
        before = {w.id for w in self.top_windows() if w.name is None}
        self.click_at(x, y)
        menu = self.wait_for(f"{what} to open", lambda: self._posted_menu(before), 5)
        time.sleep(0.2)
        return self.window(menu.id)

    def menu_items(self, menu):
        """The entries of a posted menu top to bottom: each viewable child of
        its row-column at least 10 pixels high (separators are thinner), read
        until two readings agree (a menu may still be drawing)."""
        # Menus of one bar can share a shell: the posted one is its viewable child.
        columns = [c for c in menu.children if c.viewable]
        column = columns[0] if columns else menu
        entries = sorted((c for c in column.children if c.viewable and c.rect[3] >= 10),
                         key=lambda c: c.rect[1])
        previous = None
        for _ in range(10):
            items = []
            for entry in entries:
                # An enabled status item's label is blue, like a check box's.
                label = self.read_texts(entry.rect) or self.read_texts(entry.rect, BLUE)
                enabled = True
                if not label:
                    label = self.read_texts(entry.rect, GREY)
                    enabled = not label
                marked = bool(label) and self._marked(entry.rect, label[0])
                items.append(Item(label[0].text if label else "", enabled, entry.rect, marked))
            reading = [(i.label, i.enabled, i.marked) for i in items]
            if reading == previous:
                break
            previous = reading
            time.sleep(0.15)
        return items

    def _marked(self, rect, label):
        """Whether the strip left of an item's label holds a check mark: a
        few pixels unlike the strip's background (the edges, where an armed
        item draws its shadow, left out)."""
        x, y, w, h = rect
        strip = (x + 3, y + 3, label.x - x - 5, h - 6)
        if strip[2] < 3 or strip[3] < 3:
            return False
        image = self.capture(strip)
        background = image.pixel(strip[0], strip[1])
        differ = sum(1 for yy in range(strip[1], strip[1] + strip[3]) for xx in range(strip[0], strip[0] + strip[2])
                     if max(abs(a - b) for a, b in zip(image.pixel(xx, yy), background)) > 24)
        return differ >= 4

    def open_menu(self, title):
        """Posts a menu of the main window's menu bar: (menu window, items)."""
        titles = self.menu_bar()
        for t in titles:
            if t.text == title:
                menu = self._post(*t.centre, f"menu {title!r}")
                return menu, self.menu_items(menu)
        self.fail(f"no menu {title!r} in the menu bar {[t.text for t in titles]}")

    def dismiss_menu(self, menu):
        self.xdotool("key", "Escape")
        self.wait_for("menu to close", lambda: all(w.id != menu.id for w in self.top_windows()), 5)

    def pick(self, title, label, submenu=None):
        """Picks an item of a menu (optionally inside one of its submenus)."""
        menu, items = self.open_menu(title)
        if submenu is not None:
            menu, items = self._open_submenu(menu, items, submenu)
        return self._pick_from(menu, items, label, f"menu {title!r}")

    def _open_submenu(self, menu, items, label):
        for item in items:
            if item.label == label:
                return self._post(*item.centre, f"submenu {label!r}"), None
        self.fail(f"no submenu {label!r} in {items}")

    def _pick_from(self, menu, items, label, where):
        items = items if items is not None else self.menu_items(menu)
        for item in items:
            if item.label == label:
                if not item.enabled:
                    self.dismiss_menu(menu)
                    self.fail(f"{label!r} in {where} is disabled")
                self.click_at(*item.centre)
                self.wait_for(f"{where} to close after {label!r}",
                              lambda: all(w.id != menu.id for w in self.top_windows()), 5)
                if not self.boxes():
                    self.settle()
                return item
        self.dismiss_menu(menu)
        self.fail(f"no item {label!r} in {where}: {items}")

    # ---- popups (option menus) -------------------------------------------------

    def controls(self):
        """The text runs of the main window's control row (under the menu bar),
        left to right: with the built window these are the mode popup's value,
        "Font Size:", its value, "Word Length:", its value and, when shown,
        "Lock Scroll"."""
        main = self.main_window()
        x, y, w, h = main.rect
        band = (x, y + 31, w, 45)
        texts = self.read_texts(band) + self.read_texts(band, BLUE)
        return sorted(texts, key=lambda t: t.x)

    def choose_popup(self, current, label):
        """Opens the popup that shows the text current and picks label."""
        menu = self._post(*current.centre, f"popup {current.text!r}")
        return self._pick_from(menu, None, label, f"popup {current.text!r}")

    def popup_items(self, current):
        """The items of a popup (opened and closed again)."""
        menu = self._post(*current.centre, f"popup {current.text!r}")
        items = self.menu_items(menu)
        self.dismiss_menu(menu)
        return items

    # ---- message boxes ---------------------------------------------------------

    def wait_box(self, seconds=STEP_SECONDS):
        """Waits for a message box (a named top-level window other than the
        main window): (window, its texts)."""
        box = self.wait_for("a message box", lambda: (self.boxes() or [None])[-1], seconds)
        time.sleep(0.3)
        return box, self.read_texts(box.rect)

    def answer_box(self, box, button):
        """Clicks the box's button with this label (e.g. "Yes", "No", "OK") and
        waits for the box to close."""
        self.click_text(lambda: self.window(box.id).rect, button)
        self.wait_window_gone(box.id)
        self.settle()


    # ---- the display panels ------------------------------------------------------

    def panels(self):
        """The drawing panels of the main window that are shown, top to bottom
        and left to right: childless windows of at least 100 x 100 pixels (the
        names and sequence panels; scroll bars and controls are smaller)."""
        main = self.main_window()
        found = [w for w in main.walk() if w is not main and w.viewable and not w.children
                 and w.rect[2] >= 100 and w.rect[3] >= 100]
        return sorted(found, key=lambda w: (w.rect[1], w.rect[0]))

    def wait_panels(self, count, seconds=STEP_SECONDS):
        self.wait_for(f"{count} display panels", lambda: len(self.panels()) == count, seconds)
        self.settle()
        return self.panels()

    def scroll_bars(self):
        """The scroll bars of the shown displays as (vertical, horizontal): thin
        childless windows along the panels (a vertical bar is under 30 pixels
        wide and as high as a panel, a horizontal one under 30 pixels high)."""
        main = self.main_window()
        panels = self.panels()
        vertical, horizontal = [], []
        for w in main.walk():
            if w is main or not w.viewable or w.children:
                continue
            x, y, width, height = w.rect
            if width < 30 and height >= 100:
                vertical.append(w)
            elif height < 30 and width >= 100 and any(abs(y - (p.rect[1] + p.rect[3])) <= 3 for p in panels):
                horizontal.append(w)
        order = lambda w: (w.rect[1], w.rect[0])  # noqa: E731
        return sorted(vertical, key=order), sorted(horizontal, key=order)

    def click_arrow(self, bar, end, times=1):
        """Clicks a scroll bar's arrow at its far end ("end") or near end
        ("start") a number of times."""
        x, y, w, h = bar.rect
        if w < h:  # vertical
            point = (x + w // 2, y + h - w // 2) if end == "end" else (x + w // 2, y + w // 2)
        else:
            point = (x + w - h // 2, y + h // 2) if end == "end" else (x + h // 2, y + h // 2)
        for _ in range(times):
            self.click_at(*point)
            time.sleep(0.1)

    def dark_pixels(self, rect, limit=96):
        """How many pixels of the rectangle are dark (each of r, g, b below limit)."""
        image = self.capture(rect)
        data = image.data
        count = 0
        for row in range(image.rect[3]):
            start = row * image.stride
            line = data[start:start + image.rect[2] * 4]
            for i in range(0, len(line), 4):
                if line[i] < limit and line[i + 1] < limit and line[i + 2] < limit:
                    count += 1
        return count

    def ink_bands(self, rect, limit=96, inset=3):
        """The bands of pixel rows holding dark pixels, as (first y, last y)
        relative to the rectangle's top: one band per line of text. A frame
        along the edges is left out (inset pixels on each side)."""
        x, y, w, h = rect
        image = self.capture((x + inset, y + inset, w - 2 * inset, h - 2 * inset))
        bands = []
        start = None
        for row in range(image.rect[3]):
            offset = row * image.stride
            line = image.data[offset:offset + image.rect[2] * 4]
            dark = any(line[i] < limit and line[i + 1] < limit and line[i + 2] < limit
                       for i in range(0, len(line), 4))
            if dark and start is None:
                start = row
            elif not dark and start is not None:
                bands.append((start, row - 1))
                start = None
        if start is not None:
            bands.append((start, image.rect[3] - 1))
        return bands

    def pixels(self, rect):
        """The raw pixels of a rectangle, for comparing two moments."""
        return self.capture(rect).data

    # ---- the open-file box ------------------------------------------------------

    def choose_file(self, name, seconds=STEP_SECONDS):
        """Answers the toolkit's open-file box (a Motif file selection box
        starting in the current folder): clicks the name in its Files list, or,
        when the list does not show it, types it after the folder in the
        Selection field; clicks OK and waits for the box to close. An empty
        name clicks Cancel instead."""
        box = self.wait_window(FILE_BOX, seconds)
        rect = lambda: self.window(box.id).rect  # noqa: E731
        if not name:
            self.click_text(rect, "Cancel")
        else:
            listed = self.find_text(rect(), name)
            if listed is not None:
                self.click_at(*listed.centre)
            else:
                selection = self.wait_text(rect, "Selection")
                fields = [w for w in self.window(box.id).walk()
                          if w.viewable and w.rect[1] > selection.y and 20 <= w.rect[3] < 40 and w.rect[2] > 150]
                if not fields:
                    self.fail("the file box has no Selection field")
                field = min(fields, key=lambda w: w.rect[1])
                self.click_at(field.rect[0] + field.rect[2] - 5, field.rect[1] + field.rect[3] // 2)
                self.xdotool("key", "End")
                self.xdotool("type", "--delay", 30, name)
            time.sleep(0.2)
            self.click_text(rect, "OK")
        self.wait_window_gone(box.id, seconds)

    # ---- the end -----------------------------------------------------------------

    def wait_exit(self, seconds=STEP_SECONDS):
        """Waits for the program to end and returns its status."""
        deadline = time.monotonic() + seconds
        while self.prog.poll() is None:
            if time.monotonic() > deadline:
                self.fail(f"the program did not end within {seconds} s")
            time.sleep(0.1)
        self.exit_status = self.prog.returncode
        return self.exit_status

    def alive(self):
        return self.prog.poll() is None


def check_mode_items(items, other_mode_only, mode, quit_item=True):
    """Items of the other mode are disabled (and, for the File menu, Quit is
    enabled); an item of
    this mode may still stand disabled while its command is not built, which
    is printed."""
    for item in items:
        if item.label in other_mode_only:
            assert not item.enabled, f"{item.label!r} enabled in {mode} mode: {items}"
    if quit_item:
        assert items[-1].label == "Quit" and items[-1].enabled, f"Quit not enabled: {items}"
    waiting = [i.label for i in items if not i.enabled and i.label not in other_mode_only]
    if waiting:
        print(f"note: disabled in {mode} mode though the mode allows them: {waiting}")


SANITIZER_ERRORS = ("ERROR: AddressSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")


def sanitizer_reports(output):
    """The sanitizer's findings in the program's output: errors, and leaks
    allocated by the program itself. A leak whose allocation was made inside
    a shared library (the toolkit, Xt, Xlib, modules they load) is the
    toolkit's and is left out."""
    reports = [line for line in output.splitlines() if any(e in line for e in SANITIZER_ERRORS)]
    block = None
    for line in output.splitlines() + [""]:
        if "leak of" in line and "allocated from:" in line:
            block = [line]
            continue
        if block is None:
            continue
        frame = line.strip()
        if frame.startswith("#"):
            if "libsanitizer" in frame or "__interceptor" in frame or "asan_" in frame:
                continue
            # Libraries the toolkit loads and unloads again show as an unknown module.
            if not ("(/lib" in frame or "(/usr/lib" in frame or "<unknown module>" in frame):
                reports.append(f"{block[0].strip()} {frame}")
            block = None
        elif not frame:
            block = None
    return reports


def box_message(texts):
    """The message of a box: its text runs other than the buttons, joined by
    newlines."""
    return "\n".join(t.text for t in texts if t.text not in ("Yes", "No", "OK", "Cancel"))


def run(scenario):
    """Runs scenario(args) as a test: 0 when it passes, 1 when it fails, 77 when
    the tools are missing. args come from the command line:
    PROGRAM SCREENSHOT_PARENT [DATA_DIR]."""
    missing = tools_missing()
    if missing:
        print(f"{', '.join(missing)} not installed: skipped")
        return SKIP
    try:
        scenario(sys.argv[1:])
    except (StepFailed, AssertionError) as error:
        print(f"FAILED: {error}")
        return 1
    print("passed")
    return 0
