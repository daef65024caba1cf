"""Steps the tree and parameter scenarios share: running the batch program
on a copy of a file, comparing what the window wrote with it, and working the
dialogs' fields and check boxes."""
import os
import shutil
import subprocess
import tempfile
import time

from driver import BLUE


def batch_files(program, source, options, names, extra=()):
    """Runs the program with /batch and options on a copy of source (and of
    the extra files) in a new folder; returns {name: bytes} of the files asked
    for."""
    folder = tempfile.mkdtemp(prefix="batch-")
    try:
        for path in [source] + list(extra):
            shutil.copy(path, folder)
        done = subprocess.run([os.path.abspath(program), "/batch",
                               "/infile=" + os.path.basename(source)] + list(options),
                              cwd=folder, capture_output=True, text=True, timeout=120)
        found = {}
        for name in names:
            path = os.path.join(folder, name)
            assert os.path.exists(path), \
                f"the batch run {options} wrote no {name}: {done.stdout[-500:]}"
            found[name] = open(path, "rb").read()
        return found
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def wait_file(s, name, since=None):
    """Waits until the program's folder holds the file (written after since,
    an earlier modification time, when given) and returns its bytes."""
    path = os.path.join(s.work, name)

    def ready():
        if not os.path.exists(path):
            return False
        return since is None or os.stat(path).st_mtime_ns != since

    s.wait_for(f"the file {name}", ready, 60)
    time.sleep(0.3)
    return open(path, "rb").read()


def file_time(s, name):
    path = os.path.join(s.work, name)
    return os.stat(path).st_mtime_ns if os.path.exists(path) else None


def dialog_texts(s, dialog, colour=None):
    """The texts of a dialog (a field's caret may touch one letter)."""
    rect = s.window(dialog.id).rect
    return s.read_texts(rect, near_misses=1) if colour is None else s.read_texts(rect, colour)


def shows_name(texts, name):
    """Whether the texts hold a field's name; the caret stands over the first
    letter of the field that has it, so that letter may not read."""
    return any(t == name or (len(t) == len(name) - 1 and name.endswith(t)) for t in texts)


def field_right_of(s, dialog, label):
    """The point inside the text field that stands right of a label."""
    texts = dialog_texts(s, dialog)
    found = [t for t in texts if t.text == label]
    assert found, f"no label {label!r} in {[t.text for t in texts]}"
    t = found[0]
    fields = [w for w in s.window(dialog.id).walk()
              if w.viewable and w.rect[0] > t.x + t.w - 5 and abs((w.rect[1] + w.rect[3] // 2) - (t.y + t.h // 2)) < 12
              and 15 <= w.rect[3] < 40 and 8 <= w.rect[2] < 400]
    assert fields, f"no field right of {label!r}"
    field = min(fields, key=lambda w: w.rect[0])
    return field.rect[0] + field.rect[2] // 2, field.rect[1] + field.rect[3] // 2, field


def field_text(s, dialog, label):
    """The text the field right of a label shows."""
    _x, _y, field = field_right_of(s, dialog, label)
    texts = s.read_texts(field.rect, near_misses=1)
    return "".join(t.text for t in texts)


def type_into_field(s, dialog, label, text):
    x, y, _field = field_right_of(s, dialog, label)
    s.type_into((x, y), text)
    time.sleep(0.3)


def append_to_field(s, dialog, label, text):
    """Clicks into the field right of a label and types text after its end."""
    x, y, _field = field_right_of(s, dialog, label)
    s.click_at(x, y)
    s.xdotool("windowfocus", "--sync", dialog.id)
    s.xdotool("key", "End")
    s.xdotool("type", "--delay", 30, text)
    time.sleep(0.3)


def click_check_box(s, dialog, label):
    """Clicks a check box by its (blue) label."""
    found = s.wait_for(f"check box {label!r}",
                       lambda: s.find_text(s.window(dialog.id).rect, label, BLUE))
    s.click_at(found.x - 10, found.y + found.h // 2)
    time.sleep(0.3)


def press(s, dialog, label):
    s.click_text(lambda: s.window(dialog.id).rect, label)


def close_dialog(s, dialog):
    press(s, dialog, "CLOSE")
    s.wait_window_gone(dialog.id)


def text_right_of(s, dialog, label, colour=None):
    """The first text right of a label on its line (a popup's value, a prompt)."""
    texts = dialog_texts(s, dialog, colour)
    found = [t for t in texts if t.text == label]
    assert found, f"no label {label!r} in {[t.text for t in texts]}"
    t = found[0]
    right = [u for u in texts if u.x > t.x + t.w and abs((u.y + u.h // 2) - (t.y + t.h // 2)) < 12]
    return min(right, key=lambda u: u.x) if right else None


def choose_popup_right_of(s, dialog, label, item):
    current = text_right_of(s, dialog, label)
    assert current is not None, f"no popup right of {label!r}"
    s.choose_popup(current, item)
    time.sleep(0.3)


def field_shows(s, dialog, label, value):
    """Whether the field right of a label shows value (its first letter may
    be under the caret)."""
    read = field_text(s, dialog, label)
    return read == value or (len(read) == len(value) - 1 and value.endswith(read))
