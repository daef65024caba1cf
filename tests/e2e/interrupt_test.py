#!/usr/bin/env python3
"""Interrupted runs leave nothing behind, and two runs on one output leave a whole file.

    interrupt_test.py PROGRAM NO_TMPFILE_LIBRARY MAKE_FAMILY

PROGRAM is the built program, NO_TMPFILE_LIBRARY the preload library that makes
every open with O_TMPFILE fail (so that the named temporary files are run too),
MAKE_FAMILY bench/make_family.py.

Each interrupted run aligns a generated family in a folder that holds an older
fam.aln and fam.dnd. When /proc/<pid>/fd shows both outputs open (the alignment
and the guide tree, still temporary) the run gets its signal; afterwards the
older files must be exactly as they were, nothing else may be in the folder and
the run must have ended by that signal. Cases:

  - SIGINT, SIGTERM, SIGHUP and SIGPIPE, with unnamed and with named temporary files;
  - SIGKILL, where the file system gives unnamed files;
  - standard output a pipe whose reader has gone (the SIGPIPE of `| head`);
  - SIGHUP ignored when the run starts (nohup): it stays ignored, SIGTERM then ends it;
  - two runs started together on one output name, a few times: the file equals
    the alignment of one of them byte for byte.

Every wait has a timeout; a run that outlives it is killed and the case fails.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

OPEN_TIMEOUT = 30.0   # seconds to wait for the outputs to be open
END_TIMEOUT = 30.0    # seconds to wait for a run to end
BUDGET = 150.0        # seconds for the whole script (a sanitizer build takes about 15)
FOUR_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE)
OLD_ALN = b"older alignment, must survive\n"
OLD_DND = b"(older:0.1,tree:0.1);\n"

failures = []
script_end = time.monotonic() + BUDGET


def time_left(limit):
    """limit, or less when the whole script's budget ends sooner."""
    return max(0.0, min(limit, script_end - time.monotonic()))


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def child_setup(ignored=()):
    """Runs in the child before exec: the four signals as a shell started it."""
    def setup():
        signal.pthread_sigmask(signal.SIG_SETMASK, [])
        for sig in FOUR_SIGNALS:
            signal.signal(sig, signal.SIG_IGN if sig in ignored else signal.SIG_DFL)
    return setup


def environment(named):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
    if named:
        env["LD_PRELOAD"] = no_tmpfile_library
        # A sanitizer build wants its runtime first; the preload only wraps open.
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0").lstrip(":")
    return env


def open_temporaries(pid, folder):
    """The temporary files the process has open in folder: unnamed or hidden named ones."""
    found = []
    try:
        fds = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return found
    for fd in fds:
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if not target.startswith(folder + "/"):
            continue
        name = target[len(folder) + 1:]
        if name.endswith(" (deleted)") or name.startswith(".quenlora-"):
            found.append(name)
    return found


def wait_until_open(process, folder, count=2):
    deadline = time.monotonic() + time_left(OPEN_TIMEOUT)
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return None
        found = open_temporaries(process.pid, folder)
        if len(found) >= count:
            return found
        time.sleep(0.002)
    return None


def finish(process):
    try:
        return process.wait(timeout=time_left(END_TIMEOUT))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def fresh_folder(label):
    folder = os.path.join(work, label)
    os.mkdir(folder)
    shutil.copy(family, os.path.join(folder, "fam.fa"))
    with open(os.path.join(folder, "fam.aln"), "wb") as f:
        f.write(OLD_ALN)
    with open(os.path.join(folder, "fam.dnd"), "wb") as f:
        f.write(OLD_DND)
    return folder


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def check_untouched(folder, label):
    names = sorted(os.listdir(folder))
    check(names == ["fam.aln", "fam.dnd", "fam.fa"], f"{label}: the folder holds {names}")
    for name, old in (("fam.aln", OLD_ALN), ("fam.dnd", OLD_DND)):
        check(read_or_none(os.path.join(folder, name)) == old, f"{label}: {name} was changed")


def start(folder, named, ignored=(), stdout=subprocess.DEVNULL):
    return subprocess.Popen([program, "fam.fa", "/batch"], cwd=folder, env=environment(named),
                            stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                            preexec_fn=child_setup(ignored))


def interrupted_run(sig, named):
    """One run ended by sig while its outputs are open. Returns the temporaries seen."""
    label = f"{signal.Signals(sig).name} {'named' if named else 'unnamed'}"
    folder = fresh_folder(label.replace(" ", "_"))
    process = start(folder, named)
    found = wait_until_open(process, folder)
    if not check(found is not None, f"{label}: the outputs were never seen open"):
        finish(process)
        return None
    os.kill(process.pid, sig)
    status = finish(process)
    check(status == -sig, f"{label}: exit status {status}, not killed by the signal")
    check_untouched(folder, label)
    return found


def broken_pipe_run(named):
    label = f"stdout reader gone {'named' if named else 'unnamed'}"
    folder = fresh_folder(label.replace(" ", "_"))
    process = start(folder, named, stdout=subprocess.PIPE)
    found = wait_until_open(process, folder)
    process.stdout.close()  # the reader goes away, like head after its lines
    status = finish(process)
    check(found is not None, f"{label}: the outputs were never seen open")
    check(status == -signal.SIGPIPE, f"{label}: exit status {status}, not killed by SIGPIPE")
    check_untouched(folder, label)


def ignored_hangup_run():
    label = "SIGHUP ignored"
    folder = fresh_folder("hup_ignored")
    process = start(folder, False, ignored=(signal.SIGHUP,))
    found = wait_until_open(process, folder)
    if not check(found is not None, f"{label}: the outputs were never seen open"):
        finish(process)
        return
    os.kill(process.pid, signal.SIGHUP)
    time.sleep(0.2)
    check(process.poll() is None, f"{label}: the run ended with status {process.returncode}")
    os.kill(process.pid, signal.SIGTERM)
    status = finish(process)
    check(status == -signal.SIGTERM, f"{label}: exit status {status} after SIGTERM")
    check_untouched(folder, label)


def concurrent_runs():
    """Two families aligned into one output name at the same moment."""
    families = []
    for k, seed in enumerate(("11", "12")):
        name = f"part{k}.fa"
        with open(os.path.join(work, name), "wb") as f:
            f.write(subprocess.run([sys.executable, make_family, "protein", "120", "150", seed],
                                   stdout=subprocess.PIPE, check=True, timeout=60).stdout)
        families.append(name)
    # Each alone first: what a whole output of each looks like.
    alone = []
    for name in families:
        folder = os.path.join(work, "alone_" + name)
        os.mkdir(folder)
        shutil.copy(os.path.join(work, name), folder)
        process = subprocess.Popen([program, name, "/batch", "/outfile=same.aln"], cwd=folder,
                                   env=environment(False), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   preexec_fn=child_setup())
        status = finish(process)
        check(status == 0, f"alone {name}: exit status {status}")
        alone.append(read_or_none(os.path.join(folder, "same.aln")))
    check(alone[0] != alone[1], "the two families give the same alignment")
    for round_number in range(3):
        label = f"together, round {round_number + 1}"
        folder = os.path.join(work, f"together{round_number}")
        os.mkdir(folder)
        for name in families:
            shutil.copy(os.path.join(work, name), folder)
        runs = [subprocess.Popen([program, name, "/batch", "/outfile=same.aln"], cwd=folder,
                                 env=environment(False), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 preexec_fn=child_setup()) for name in families]
        statuses = [finish(run) for run in runs]
        check(statuses == [0, 0], f"{label}: exit statuses {statuses}")
        text = read_or_none(os.path.join(folder, "same.aln"))
        check(text is not None and text in alone, f"{label}: same.aln is neither run's alignment")
        names = sorted(os.listdir(folder))
        check(names == ["part0.dnd", "part0.fa", "part1.dnd", "part1.fa", "same.aln"],
              f"{label}: the folder holds {names}")


def offers_unnamed_files(folder):
    try:
        fd = os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600)
    except (AttributeError, OSError):
        return False
    os.close(fd)
    return True


def main():
    global program, no_tmpfile_library, make_family, work, family
    program, no_tmpfile_library, make_family = (os.path.abspath(a) for a in sys.argv[1:4])
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="quenlora-interrupt-")
    try:
        family = os.path.join(work, "family.fa")
        with open(family, "wb") as f:
            f.write(subprocess.run([sys.executable, make_family, "protein", "400", "250", "5"],
                                   stdout=subprocess.PIPE, check=True, timeout=60).stdout)
        unnamed_files = offers_unnamed_files(work)
        for sig in FOUR_SIGNALS:
            found = interrupted_run(sig, named=False)
            if found is not None and unnamed_files:
                check(all(name.endswith(" (deleted)") for name in found),
                      f"the file system gives unnamed files, yet the outputs were named: {found}")
        for sig in FOUR_SIGNALS:
            found = interrupted_run(sig, named=True)
            if found is not None:
                check(all(name.startswith(".quenlora-") for name in found),
                      f"the preload did not give named temporary files: {found}")
        if unnamed_files:
            interrupted_run(signal.SIGKILL, named=False)
        else:
            print("SIGKILL case skipped: this file system gives no unnamed files")
        broken_pipe_run(named=False)
        broken_pipe_run(named=True)
        ignored_hangup_run()
        concurrent_runs()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failures, {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
