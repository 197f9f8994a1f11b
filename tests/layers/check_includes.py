#!/usr/bin/env python3
"""Checks every #include of the project's sources against the layer table (layers.toml).

Usage: check_includes.py [--root DIR] [--table FILE]
Prints one line per include that its file's layer does not allow, and exits with 1 if there is
any (2 for a table or tree it cannot use)."""

import argparse
import pathlib
import re
import sys
import tomllib

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp"}
# Folders never checked: seed corpora, the check's own fixtures; at the top, build trees and
# hidden folders.
SKIPPED_FOLDERS = {"corpus", "fixtures"}
TEST_FOLDERS = {"tests", "Testing", "fuzz", "benchmarks"}
# Where quoted project includes are looked up, besides the including file's own folder.
INCLUDE_ROOTS = [".", "OVCommon/OVBase"]

C_HEADERS = {
    "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
    "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h", "stdarg.h",
    "stdatomic.h", "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h",
    "string.h", "tgmath.h", "threads.h", "time.h", "uchar.h", "wchar.h", "wctype.h",
}
CXX_HEADERS = {
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
    "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
    "exception", "execution", "expected", "filesystem", "format", "forward_list", "fstream",
    "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream",
    "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex",
    "new", "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio",
    "regex", "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
    "sstream", "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view",
    "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo",
    "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
} | {"c" + name[:-2] for name in C_HEADERS}
POSIX_HEADERS = {
    "dirent.h", "dlfcn.h", "elf.h", "fcntl.h", "link.h", "poll.h", "pthread.h", "sched.h",
    "signal.h", "spawn.h", "termios.h", "unistd.h", "immintrin.h", "cpuid.h", "errno.h",
}
GROUP_PATTERNS = {
    "c": lambda name: name in C_HEADERS,
    "cxx": lambda name: name in CXX_HEADERS or name in C_HEADERS,
    "posix": lambda name: name in POSIX_HEADERS or name.startswith(("sys/", "linux/")),
    "json": lambda name: name.startswith("nlohmann/"),
    "images": lambda name: name in {"png.h", "tiffio.h", "tiff.h", "jpeglib.h", "jerror.h", "zlib.h"},
    "exif": lambda name: name.startswith("exiv2/"),
    "toolkit": lambda name: name.startswith("wx/"),
    "gtk": lambda name: name.startswith(("gtk/", "gdk/", "cairo", "glib", "gio/", "pango")),
    "text": lambda name: name.startswith(("cairo", "pango/")) or name == "glib.h",
    "gimp": lambda name: name.startswith(("libgimp/", "gegl", "babl")),
    "test": lambda name: name.startswith(("gtest/", "gmock/", "benchmark/", "fuzzer/")),
}
# What test code may include besides its layer's headers: the test frameworks, the standard
# libraries (a C test of a C layer checks itself with C++), and the platform
# and JSON to set up and inspect what the code under test did.
TEST_GROUPS = {"test", "c", "cxx", "posix", "json"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Layer:
    def __init__(self, entry):
        self.folder = entry["folder"]
        self.project = entry["project"]
        self.system = entry["system"]
        self.tests_project = entry.get("tests_project", [])
        self.files = entry.get("files", {})
        for group in self.system + [g for groups in self.files.values() for g in groups]:
            if group not in GROUP_PATTERNS:
                raise ValueError(f"layer {self.folder}: unknown group {group}")


def load_table(table):
    """The layers, longest folder first, and the names of the headers the build generates."""
    with open(table, "rb") as stream:
        data = tomllib.load(stream)
    layers = sorted((Layer(entry) for entry in data["layer"]), key=lambda layer: -len(layer.folder))
    return layers, set(data.get("generated", {}).get("headers", []))


def layer_of(relative, layers):
    for layer in layers:
        if relative == layer.folder or relative.startswith(layer.folder + "/"):
            return layer
    return None


def is_test_code(relative, layer):
    inside = relative[len(layer.folder) + 1:].split("/")[:-1]
    return layer.folder == "tests" or any(part in TEST_FOLDERS for part in inside)


def resolve(root, source, name):
    """The include as a path from the root (or from an include root), or None when not found."""
    local = source.parent / name
    if local.is_file():
        return local.relative_to(root).as_posix()
    for include_root in INCLUDE_ROOTS:
        if (root / include_root / name).is_file():
            return name
    return None


def allowed_project(include, layer, test_code):
    folders = layer.project + (layer.tests_project if test_code else [])
    if "/Testing/" in "/" + include and not test_code:
        return False
    return any(include == folder or include.startswith(folder.rstrip("/") + "/") for folder in folders)


def problems_in(root, source, layers, generated):
    relative = source.relative_to(root).as_posix()
    layer = layer_of(relative, layers)
    if layer is None:
        yield f"{relative}: in no layer of the table"
        return
    test_code = is_test_code(relative, layer)
    groups = set(layer.system) | set(layer.files.get(source.name, []))
    if test_code:
        groups |= TEST_GROUPS
    with open(source, encoding="utf-8", errors="replace") as stream:
        for number, line in enumerate(stream, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{relative}:{number}: {kind}{name}{'>' if kind == '<' else kind}"
            if kind == "<":
                if not any(GROUP_PATTERNS[group](name) for group in groups):
                    yield f"{where}: layer {layer.folder} allows only {', '.join(sorted(groups))}"
                continue
            if name in generated:
                continue  # made by the build, for any layer
            found = resolve(root, source, name)
            if found is None:
                yield f"{where}: no such file in the project"
            elif found.startswith(relative.rsplit("/", 1)[0] + "/") and "/" not in name:
                continue  # a header of the file's own folder
            elif not allowed_project(found if "/" in name else name, layer, test_code):
                yield f"{where}: layer {layer.folder} may not include it"


def sources(root):
    for path in sorted(root.rglob("*")):
        parts = path.relative_to(root).parts
        if parts[0].startswith(("build", ".")) or SKIPPED_FOLDERS & set(parts):
            continue
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=here.parent.parent)
    parser.add_argument("--table", type=pathlib.Path, default=here / "layers.toml")
    arguments = parser.parse_args()
    root = arguments.root.resolve()
    try:
        layers, generated = load_table(arguments.table)
    except (OSError, KeyError, ValueError, tomllib.TOMLDecodeError) as error:
        print(f"check_includes: cannot use {arguments.table}: {error}", file=sys.stderr)
        return 2
    checked = 0
    problems = []
    for source in sources(root):
        checked += 1
        problems.extend(problems_in(root, source, layers, generated))
    for problem in problems:
        print(problem)
    print(f"{checked} files checked, {len(problems)} includes out of their layer", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
