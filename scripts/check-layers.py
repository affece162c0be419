#!/usr/bin/env python3
"""The engine's folders and what each may include, checked against the sources.

Reads every `#include "engine/<folder>/..."` of src/engine/**, builds the graph of folders (the files
straight in src/engine, the runtime, are the folder "root"), and fails, naming the include lines,
when a folder includes one the table below does not allow it, when a folder is missing from the table,
or when the includes go round in a cycle. An include path that climbs with ".." fails too, there and
in src/game and src/cli: it could reach past the include roots the build gives each library. The
table itself must be free of cycles: it is the engine's layering, lowest first. The tests (ctest)
run it.

Usage: scripts/check-layers.py [ENGINE_DIR]  (default: src/engine beside this script)
"""
import os
import re
import sys

# Which folders each folder may include (itself always): only folders listed before it, below it.
MAY_INCLUDE = {
    "core": [],
    "store": [],
    "services": [],
    "content": ["core"],
    "input": ["core"],
    "tween": ["core"],
    "anim": ["core", "content"],
    "audio": ["core", "content"],
    "physics": ["core", "content"],
    "root": ["core", "content", "input", "services", "store", "audio"],
    "render": ["core", "content", "root"],
    "spline": ["core", "content", "render"],
    "ui": ["core", "content", "input", "root", "render", "tween"],
    "platform": ["core", "root", "audio", "input", "render"],
    "layers": ["core", "content", "anim", "audio", "physics", "render", "spline", "ui"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]')


def folder_of(relative_path):
    parts = relative_path.split("/")
    return parts[0] if len(parts) > 1 else "root"


def include_lines(folder):
    """(path, line number, included path) for every #include of the sources below folder."""
    for directory, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield path, number, match.group(1)


def read_graph(engine_dir):
    """Folder -> {included folder: ["file:line includes header", ...]}."""
    graph = {}
    for path, number, included in include_lines(engine_dir):
        relative = os.path.relpath(path, engine_dir).replace(os.sep, "/")
        source = folder_of(relative)
        edges = graph.setdefault(source, {})
        if not included.startswith("engine/"):
            continue
        target = folder_of(included[len("engine/"):])
        if target != source:
            edges.setdefault(target, []).append(f"{os.path.relpath(path)}:{number} includes {included}")
    return graph


def climbing_includes(folders):
    """ "file:line includes path" for every include whose path has a ".." part."""
    return [f"{os.path.relpath(path)}:{number} includes {included}"
            for folder in folders
            for path, number, included in include_lines(folder)
            if ".." in included.split("/")]


def find_cycle(graph):
    """One cycle of the graph as a list of folders (first == last), or None."""
    state = {}  # folder -> "open" while on the path, "done" after

    def visit(node, path):
        state[node] = "open"
        path.append(node)
        for target in sorted(graph.get(node, {})):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    engine_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "engine")
    problems = []

    table = {folder: {target: [] for target in allowed} for folder, allowed in MAY_INCLUDE.items()}
    table_cycle = find_cycle(table)
    if table_cycle:
        problems.append("the table in scripts/check-layers.py has a cycle: " + " -> ".join(table_cycle))

    graph = read_graph(engine_dir)
    for folder in sorted(graph):
        if folder not in MAY_INCLUDE:
            problems.append(f"the engine folder {folder}/ is not in the table in scripts/check-layers.py: "
                            "add it with the folders it may include")
            continue
        for target, lines in sorted(graph[folder].items()):
            if target not in MAY_INCLUDE[folder]:
                problems.append(f"{folder} may not include {target}:\n    " + "\n    ".join(lines))

    siblings = [os.path.join(engine_dir, "..", name) for name in ("game", "cli")]
    climbs = climbing_includes([engine_dir] + [d for d in siblings if os.path.isdir(d)])
    if climbs:
        problems.append('an include climbs with "..":\n    ' + "\n    ".join(climbs))

    cycle = find_cycle(graph)
    if cycle:
        steps = [f"  {a} -> {b}: {graph[a][b][0]}" for a, b in zip(cycle, cycle[1:])]
        problems.append("cycle: " + " -> ".join(cycle) + "\n" + "\n".join(steps))

    if problems:
        for problem in problems:
            print("check-layers: " + problem, file=sys.stderr)
        return 1
    print(f"check-layers: {len(graph)} engine folders, no include outside the table, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
