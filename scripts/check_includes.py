#!/usr/bin/env python3
"""Fails when modules of core/ or gui/ use each other in a circle.

A module is a .cpp file with the .h of the same name beside it (or either one
alone). Module A uses module B when A's .cpp or .h has an #include "..." line
naming B's header. A circle is any set of modules that reach each other through
such lines, directly or through others. Also fails when a core file includes a
file of gui/ or a toolkit header.

Usage: check_includes.py [SOURCE_ROOT]   (default: the folder above scripts/)
       check_includes.py --self-test      (the checks on small trees made for it)
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FOLDERS = ("core", "gui")
# Headers of the window toolkit; the core must compile without them.
TOOLKIT_HEADERS = ("vibrant.h", "ncbi.h", "Xm/", "X11/")


def modules(root):
    """Maps every module (path without extension, from root) to its files."""
    found = {}
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                stem, ext = os.path.splitext(name)
                if ext not in (".cpp", ".h"):
                    continue
                path = os.path.join(directory, name)
                module = os.path.relpath(os.path.join(directory, stem), root)
                found.setdefault(module, []).append(path)
    return found


def includes(path):
    """The (kind, name) of every #include line of a file; kind is '"' or '<'."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return [m.groups() for m in map(INCLUDE.match, f) if m]


def uses(root, found):
    """Maps every module to the set of other modules it includes."""
    graph = {}
    for module, paths in found.items():
        targets = set()
        for path in paths:
            for kind, name in includes(path):
                if kind != '"':
                    continue
                target = os.path.splitext(os.path.normpath(name))[0]
                if target != module and target in found:
                    targets.add(target)
        graph[module] = targets
    return graph


def circles(graph):
    """The strongly connected sets of more than one module (Tarjan), sorted."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                result.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(result)


def cycle_path(graph, group):
    """One circle through the group's first module, as a list of modules."""
    members = set(group)
    start = group[0]
    # Breadth-first from start back to start inside the group.
    previous = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(graph[v] & members):
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return group


def core_reaches_up(root, found):
    """Lines of core files that include gui/ or a toolkit header."""
    faults = []
    for module, paths in sorted(found.items()):
        if not module.startswith("core" + os.sep):
            continue
        for path in sorted(paths):
            for kind, name in includes(path):
                if name.startswith("gui/") or any(name.startswith(t) for t in TOOLKIT_HEADERS):
                    faults.append("%s includes %s" % (os.path.relpath(path, root), name))
    return faults


def check(root):
    """Prints every fault of the tree at root; 0 without one, else 1."""
    found = modules(root)
    if not found:
        print("no modules found under %s" % root)
        return 1
    graph = uses(root, found)
    status = 0
    for group in circles(graph):
        print("circle of modules among %s, for example %s"
              % (", ".join(group), " -> ".join(cycle_path(graph, group))))
        status = 1
    for fault in core_reaches_up(root, found):
        print(fault)
        status = 1
    if status == 0:
        print("%d modules, no circle" % len(found))
    return status


def self_test():
    """Runs check on small trees: clean ones pass, each fault fails."""
    cases = [
        ("a chain", {"core/a.h": "", "core/a.cpp": '#include "core/a.h"\n#include "core/b.h"\n',
                     "core/b.h": '#include "core/c.h"\n', "core/c.h": ""}, 0),
        ("a .cpp and its .h in a circle through a header", {
            "core/a.h": "", "core/a.cpp": '#include "core/b.h"\n', "core/b.h": "",
            "core/b.cpp": '#include "core/a.h"\n'}, 1),
        ("a circle of three", {"core/a.h": '#include "core/b.h"\n', "core/b.h": '#include "core/c.h"\n',
                               "core/c.cpp": '#include "core/a.h"\n'}, 1),
        ("a circle in gui", {"gui/app/x.cpp": '#include "gui/logic/y.h"\n',
                             "gui/logic/y.cpp": '#include "gui/app/x.h"\n', "gui/app/x.h": ""}, 1),
        ("the core includes gui", {"core/a.cpp": '#include "gui/logic/y.h"\n', "gui/logic/y.h": ""}, 1),
        ("the core includes the toolkit", {"core/a.cpp": "#include <vibrant.h>\n"}, 1),
        ("gui includes the core and the toolkit", {"gui/app/x.cpp": '#include "core/a.h"\n#include <vibrant.h>\n',
                                                   "core/a.h": ""}, 0),
    ]
    failures = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            with open(os.devnull, "w") as quiet:
                saved, sys.stdout = sys.stdout, quiet
                try:
                    got = check(root)
                finally:
                    sys.stdout = saved
        if got != expected:
            print("self-test %s: status %d, expected %d" % (name, got, expected))
            failures += 1
    print("self-test: %d of %d cases as expected" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    return check(os.path.abspath(root))


if __name__ == "__main__":
    sys.exit(main())
