#!/usr/bin/env python3
"""Runs one end-to-end case and compares what the program did with tests/e2e/expected/<case>/.

A case is one line of a file in tests/e2e/cases/:

    name | inputs | command

inputs are paths under tests/e2e/inputs/ (or data/... for the shared real files:
a case whose shared file is missing is skipped, or fails when the environment
holds QUENLORA_REQUIRE_SHARED_DATA=1);
they are copied into a fresh temporary directory, where the command runs with no
display. $prog and $prog6 stand for the two built programs. An input written
@name is not copied but made there by tests/e2e/generate_input.py (inputs too big
to keep in the repository: see that file for the names it knows).

Compared byte for byte: standard output (expected/<case>/stdout), the exit status
(expected/<case>/status), standard error (must be empty unless expected/<case>/stderr
exists) and every file the run created or changed (expected/<case>/files/...).
An input left unchanged is not compared. A file of more than BIG_FILE bytes is
compared through its digest: expected/<case>/files/<name>.sha256 holds its
SHA-256 and size. On a difference the runner prints a unified diff and keeps the
actual file as <expected>.new; UPDATE_EXPECTED=1 rewrites the expected files
instead.
"""
import difflib
import hashlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
BIG_FILE = 1 << 20


def read_case(cases_file, name):
    with open(cases_file, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = [p.strip() for p in line.rstrip("\n").split("|", 2)]
            if len(parts) == 3 and parts[0] == name:
                return parts[1].split(), parts[2]
    sys.exit(f"no case {name} in {cases_file}")


def show_diff(label, expected, actual):
    try:
        a = expected.decode("utf-8").splitlines(keepends=True)
        b = actual.decode("utf-8").splitlines(keepends=True)
        sys.stdout.writelines(difflib.unified_diff(a, b, f"expected/{label}", f"actual/{label}"))
        print()
    except UnicodeDecodeError:
        print(f"{label}: binary contents differ")


def main():
    cases_file, name, bindir, datadir = sys.argv[1:5]
    here = os.path.dirname(os.path.abspath(__file__))
    inputs, command = read_case(cases_file, name)
    expected_dir = os.path.join(here, "expected", name)
    update = os.environ.get("UPDATE_EXPECTED") == "1"

    work = tempfile.mkdtemp(prefix=f"e2e-{name}-")
    originals = {}
    try:
        for item in inputs:
            if item.startswith("@"):
                dst = os.path.join(work, item[1:])
                subprocess.run([sys.executable, os.path.join(here, "generate_input.py"), item[1:], dst],
                               check=True)
                with open(dst, "rb") as f:
                    originals[item[1:]] = f.read()
                continue
            if item.startswith("data/"):
                src = os.path.join(datadir, item[len("data/"):])
                if not os.path.exists(src):
                    if os.environ.get("QUENLORA_REQUIRE_SHARED_DATA") == "1":
                        print(f"shared data {src} not found (QUENLORA_REQUIRE_SHARED_DATA=1): failed")
                        return 1
                    print(f"shared data {src} not found: skipped")
                    return SKIP
            else:
                src = os.path.join(here, "inputs", item)
            dst = os.path.join(work, os.path.basename(item))
            shutil.copyfile(src, dst)
            with open(dst, "rb") as f:
                originals[os.path.basename(item)] = f.read()

        words = []
        for word in shlex.split(command):
            word = word.replace("$prog6", os.path.join(bindir, "quenlora6"))
            word = word.replace("$prog", os.path.join(bindir, "quenlora"))
            words.append(word)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        run = subprocess.run(words, cwd=work, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)

        actual = {"stdout": run.stdout, "status": f"{run.returncode}\n".encode()}
        if run.stderr or os.path.exists(os.path.join(expected_dir, "stderr")):
            actual["stderr"] = run.stderr
        for root, _, files in os.walk(work):
            for fn in files:
                path = os.path.join(root, fn)
                rel = os.path.relpath(path, work)
                with open(path, "rb") as f:
                    data = f.read()
                if originals.get(rel) == data:
                    continue
                if len(data) > BIG_FILE:
                    digest = f"sha256 {hashlib.sha256(data).hexdigest()} size {len(data)}\n"
                    actual[os.path.join("files", rel + ".sha256")] = digest.encode()
                    continue
                actual[os.path.join("files", rel)] = data

        expected = {}
        for root, _, files in os.walk(expected_dir):
            for fn in files:
                if fn.endswith(".new"):
                    continue
                path = os.path.join(root, fn)
                with open(path, "rb") as f:
                    expected[os.path.relpath(path, expected_dir)] = f.read()

        if update:
            if os.path.isdir(expected_dir):
                shutil.rmtree(expected_dir)
            for rel, data in actual.items():
                path = os.path.join(expected_dir, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
            print(f"{name}: expected files rewritten")
            return 0

        failed = False
        for rel in sorted(set(actual) | set(expected)):
            exp, act = expected.get(rel), actual.get(rel)
            if exp == act:
                continue
            failed = True
            if exp is None:
                print(f"{rel}: produced but not expected")
                show_diff(rel, b"", act)
            elif act is None:
                print(f"{rel}: expected but not produced")
            else:
                show_diff(rel, exp, act)
            if act is not None:
                path = os.path.join(expected_dir, rel + ".new")
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(act)
        if failed:
            print(f"command: {command}")
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
