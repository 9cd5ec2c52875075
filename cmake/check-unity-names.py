#!/usr/bin/env python3
"""Fails when two source files of one library declare the same file-local name.

A unity build compiles a library's sources in batches; two files that both declare, say,
`padding` in an anonymous namespace break the batch they share. Batches shift as files are
added, so this checks every pair of files, not only today's batches.

usage: check-unity-names.py <ctags> <library>=<folder>[,<folder>...]...
       (a library is the .cpp files directly in its folders)
"""
import collections
import pathlib
import subprocess
import sys


def file_local_names(ctags, files):
    """(name, file) of every name local to a file: anonymous namespace members, statics at
    namespace scope, types defined at namespace scope and macros."""
    out = subprocess.run(
        [ctags, "-x", "--_xformat=%N|%K|%{scopeKind}|%s|%{file}|%F", "--kinds-C++=+pz",
         "--fields=+sfZ", "--language-force=C++", *map(str, files)],
        check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split("|", 5)
        if len(parts) != 6:
            continue
        name, kind, scope_kind, scope, file_scope, path = parts
        if name.startswith("__anon") or kind in ("namespace", "parameter", "local", "member"):
            continue
        # A type's qHash is an overload on that type, found by QHash through its argument: two
        # of them in one batch are two overloads, never one name defined twice.
        if name == "qHash" and kind == "function":
            continue
        in_anonymous = scope_kind == "namespace" and scope.split("::")[-1].startswith("__anon")
        static = (file_scope == "file" and kind in ("function", "variable")
                  and scope_kind in ("namespace", "-", "") and "__anon" not in scope)
        # A type defined in a source file outside an anonymous namespace is no more visible
        # elsewhere, but two of one name in one program are the same type to the linker.
        source_type = (kind in ("class", "struct", "union", "enum")
                       and scope_kind in ("namespace", "-", ""))
        if kind == "macro" or in_anonymous or static or source_type:
            yield name, path


def main():
    ctags, libraries = sys.argv[1], sys.argv[2:]
    clashes = 0
    for library in libraries:
        name, _, folders = library.partition("=")
        files = sorted(f for folder in folders.split(",") if folder
                       for f in pathlib.Path(folder).glob("*.cpp"))
        if not files:
            continue
        where = collections.defaultdict(set)
        for local, path in file_local_names(ctags, files):
            where[local].add(path)
        for local, paths in sorted(where.items()):
            if len(paths) > 1:
                clashes += 1
                print(f"{name}: '{local}' is local to several of its files: "
                      f"{', '.join(sorted(paths))}")
    if clashes:
        print("Give each its own name: a unity build puts these files in one batch sooner or later.")
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
