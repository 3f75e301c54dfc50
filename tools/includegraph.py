#!/usr/bin/env python3
"""Prints the folder include graph of the game from its #include lines.

Each arrow is "from -> to (count)". data/ (the generated map source) counts with puzzle/, a backend
subfolder (platform/sdl/) with its parent. With --check it exits 1 when the folders include one
another in a circle, when platform/ includes a folder of the game, or when a folder includes one
that sits above it in the layer order below.
"""
import os
import re
import sys

# Bottom to top: a folder may include only folders to its left.
LAYERS = ["platform", "core", "input", "audio", "render", "scenes", "objects", "puzzle", "editor", "app"]
FOLDERS = set(LAYERS) | {"data"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The folders that talk to one system or library; everything else compiles unchanged on every build.
BACKEND_DIRS = {"sdl", "headless", "posix", "gl", "win32", "d3d11", "xaudio2", "web"}
OS_TEST = re.compile(r'^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|'
                     r'__EMSCRIPTEN__|__MINGW32__|__MINGW64__|_MSC_VER)\b')


def folder_of(path):
    top = path.split("/", 1)[0]
    return "puzzle" if top == "data" else top


def edges(root):
    found = {}
    for top in sorted(FOLDERS):
        for base, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(base, name), root)
                source = folder_of(path)
                with open(os.path.join(root, path), encoding="latin-1") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = folder_of(m.group(1))
                        if target in FOLDERS and target != source:
                            found.setdefault((source, target), []).append(path)
    return found


def os_tests(root):
    """The portable files that test which system they are built for, as "path:line"."""
    found = []
    for top in sorted(FOLDERS):
        for base, dirs, names in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in BACKEND_DIRS)
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(base, name), root)
                with open(os.path.join(root, path), encoding="latin-1") as f:
                    for number, line in enumerate(f, 1):
                        if OS_TEST.match(line):
                            found.append(f"{path}:{number}")
    return found


def circles(found):
    graph = {}
    for a, b in found:
        graph.setdefault(a, set()).add(b)
    seen, stack, result = set(), [], []

    def visit(node):
        if node in stack:
            result.append(stack[stack.index(node):] + [node])
            return
        if node in seen:
            return
        seen.add(node)
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            visit(nxt)
        stack.pop()

    for node in sorted(graph):
        visit(node)
    return result


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = edges(root)
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []
    print("layers, bottom to top: " + " < ".join(LAYERS))
    for source in LAYERS:
        targets = sorted((b for a, b in found if a == source), key=lambda t: rank[t])
        if not targets:
            print(f"{source:8} -> (nothing)")
        for target in targets:
            files = found[(source, target)]
            mark = ""
            if rank[target] > rank[source]:
                mark = "   UPWARD: " + ", ".join(sorted(set(files)))
                problems.append(f"{source} -> {target}")
            print(f"{source:8} -> {target} ({len(files)}){mark}")
    for circle in circles(found):
        problems.append("circle " + " -> ".join(circle))
        print("circle: " + " -> ".join(circle))
    if any(a == "platform" for a, _ in found):
        problems.append("platform/ includes a folder of the game")
    for place in os_tests(root):
        problems.append(f"system test in a portable file: {place}")
        print(f"system test in a portable file: {place}")
    print(f"{len(found)} arrows between folders, {len(problems)} problems")
    if "--check" in sys.argv and problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
