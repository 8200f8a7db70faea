#!/usr/bin/env python3
"""Fails when a library's code includes a header of a library it does not link, directly or through
what it links.

    check_library_includes.py ROOT GRAPH SOURCES

GRAPH holds a line per library, "library: what it links"; SOURCES a line per library, "library: its
sources" (paths absolute or relative to ROOT). A header belongs to the library that compiles the source
beside it with the same name, or else to the one library whose sources share its folder. Quoted
includes are looked up as the compiler does: beside the including file, then in the include roots of
its layer (src sees src, platform and luamods; platform sees platform and luamods).
"""
import os
import re
import sys
from collections import defaultdict

LAYER_ROOTS = {"src": ["src", "platform", "luamods"], "platform": ["platform", "luamods"],
               "luamods": ["luamods"]}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_lists(path, root):
    lists = {}
    with open(path) as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name.strip():
                lists[name.strip()] = rest.split()
    return lists


def closure(links):
    reach = {}

    def visit(name, seen):
        if name in reach:
            return reach[name]
        seen.add(name)
        below = set()
        for link in links.get(name, []):
            if link not in seen:
                below |= {link} | visit(link, seen)
        reach[name] = below
        return below

    for name in links:
        visit(name, set())
    return reach


def main():
    root, graph, sources = sys.argv[1:4]
    root = os.path.realpath(root)
    links = read_lists(graph, root)
    owned = read_lists(sources, root)
    reach = closure(links)

    by_stem, by_folder = {}, defaultdict(set)
    for library, files in owned.items():
        for source in files:
            path = os.path.realpath(os.path.join(root, source))
            if not path.startswith(root + os.sep):
                continue  # generated in the build tree
            by_stem[os.path.splitext(path)[0]] = library
            by_folder[os.path.dirname(path)].add(library)

    def owner(path):
        library = by_stem.get(os.path.splitext(path)[0])
        if library:
            return library
        folder = by_folder.get(os.path.dirname(path), set())
        return next(iter(folder)) if len(folder) == 1 else None

    def resolve(including, name):
        layer = os.path.relpath(including, root).split(os.sep)[0]
        for base in [os.path.dirname(including)] + [os.path.join(root, r) for r in LAYER_ROOTS.get(layer, [])]:
            candidate = os.path.realpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    # Each library's sources and the headers it owns.
    scanned = defaultdict(set)
    for folder in by_folder:
        for entry in os.listdir(folder):
            path = os.path.join(folder, entry)
            if entry.endswith((".cpp", ".hpp", ".h")) and owner(path):
                scanned[owner(path)].add(path)

    faults = []
    for library in sorted(scanned):
        for path in sorted(scanned[library]):
            with open(path, errors="replace") as f:
                text = f.read()
            for name in INCLUDE.findall(text):
                target = resolve(path, name)
                theirs = owner(target) if target else None
                if theirs and theirs != library and theirs not in reach.get(library, set()):
                    faults.append(f"{os.path.relpath(path, root)} includes {name} of {theirs}, which "
                                  f"{library} does not link")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"each of {len(scanned)} libraries includes only from what it links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
