#!/usr/bin/env python3
"""Checks the include lines and link libraries of every folder against the
allowed dependencies that ARCHITECTURE.md lists.

A folder may use what its line names, and what those may use. A file under a
folder's tests/, fuzz/ or bench code may also use the test fixtures of the
folders its folder may use. With --graph the dependencies found are printed
instead of checked.
"""
import os
import re
import sys

SOURCE_EXTENSIONS = ('.cpp', '.h', '.cc', '.hpp')
SKIPPED_DIRS = {'.git', 'build', 'build-asan', 'build-fuzz'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ADD_LIBRARY = re.compile(r'\badd_library\(\s*([A-Za-z0-9_]+)')
ADD_TARGET_FUNCTION = re.compile(r'\b(?:geoatt_add_tests|geoatt_add_fuzzer|add_executable)\(\s*([A-Za-z0-9_]+)')
ADD_TEST_TARGET = re.compile(r'\b(?:geoatt_add_tests|geoatt_add_fuzzer)\(\s*([A-Za-z0-9_]+)')
LINKS = re.compile(r'\btarget_link_libraries\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)
TEST_LIBS = re.compile(r'\bgeoatt_add_tests\(\s*([A-Za-z0-9_]+)[^)]*?\bLIBS\b([^)]*)\)', re.S)


def read_block(text, kind):
    block = re.search(r'```' + kind + r'\n(.*?)```', text, re.S)
    lines = {}
    for line in (block.group(1) if block else '').splitlines():
        line = line.split('#', 1)[0].strip()
        if line:
            folder, _, uses = line.partition(':')
            lines[folder.strip()] = uses.split()
    return lines


def read_rules(root):
    text = open(os.path.join(root, 'ARCHITECTURE.md'), encoding='utf-8').read()
    rules = read_block(text, 'dependencies')
    if not rules:
        sys.exit('ARCHITECTURE.md has no ```dependencies block')
    exceptions = read_block(text, 'known-exceptions')
    for folder, uses in rules.items():
        for used in uses:
            if used not in rules:
                sys.exit(f'ARCHITECTURE.md: {folder} uses {used}, which has no line of its own')
    return rules, exceptions


def closure(rules):
    allowed = {}

    def visit(folder, trail):
        if folder in allowed:
            return allowed[folder]
        if folder in trail:
            sys.exit('ARCHITECTURE.md: a cycle through ' + ' -> '.join(trail + [folder]))
        result = set()
        for used in rules[folder]:
            result.add(used)
            result |= visit(used, trail + [folder])
        allowed[folder] = result
        return result

    for folder in rules:
        visit(folder, [])
    return allowed


def owner_of(path, folders):
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def is_test_file(path):
    parts = path.split('/')
    return 'tests' in parts or 'fuzz' in parts or parts[0] == 'bench'


def source_files(root, folders):
    for folder in folders:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_DIRS]
            for name in filenames:
                if name.endswith(SOURCE_EXTENSIONS):
                    full = os.path.join(dirpath, name)
                    rel = os.path.relpath(full, root)
                    if owner_of(rel, folders) == folder:
                        yield rel


def include_dirs(root, folders):
    dirs = []
    for folder in folders:
        for dirpath, dirnames, _ in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_DIRS]
            if os.path.basename(dirpath) in ('include', 'tests', 'src', 'qt'):
                dirs.append(dirpath)
    return dirs


def resolve(root, source, name, dirs, folders):
    """The folder that owns the file an include line names, or None."""
    if name.startswith('res/'):
        return 'res'
    here = os.path.join(root, os.path.dirname(source), name)
    if os.path.exists(here):
        return owner_of(os.path.relpath(os.path.normpath(here), root), folders)
    owners = set()
    for d in dirs:
        candidate = os.path.join(d, name)
        if os.path.exists(candidate):
            owners.add(owner_of(os.path.relpath(candidate, root), folders))
    owners.discard(None)
    return owners


def include_problems(root, folders, allowed, graph):
    dirs = include_dirs(root, folders)
    problems = []
    for source in source_files(root, folders):
        folder = owner_of(source, folders)
        text = open(os.path.join(root, source), encoding='utf-8', errors='replace').read()
        for name in INCLUDE.findall(text):
            owners = resolve(root, source, name, dirs, folders)
            if owners is None:
                continue
            if isinstance(owners, str):
                owners = {owners}
            if not owners or folder in owners:
                continue
            ok = [o for o in owners if o in allowed[folder] or o == 'res']
            graph.setdefault(folder, set()).update(owners)
            if not ok:
                problems.append(f'{source}: includes "{name}" of {" or ".join(sorted(owners))}, '
                                f'which {folder} may not use')
    return problems


def cmake_texts(root, folders):
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_DIRS]
            if 'CMakeLists.txt' in filenames:
                path = os.path.join(dirpath, 'CMakeLists.txt')
                rel = os.path.relpath(path, root)
                if owner_of(rel, folders) == folder:
                    yield folder, open(path, encoding='utf-8').read()


def link_problems(root, folders, allowed, graph):
    owner = {}
    texts = list(cmake_texts(root, folders))
    for folder, text in texts:
        for name in ADD_LIBRARY.findall(text) + ADD_TARGET_FUNCTION.findall(text):
            owner.setdefault(name, folder)
    tests = {name for _, text in texts for name in ADD_TEST_TARGET.findall(text)}
    problems = []
    for folder, text in texts:
        for target, libs in LINKS.findall(text) + TEST_LIBS.findall(text):
            user = folder + '/tests' if target in tests and folder + '/tests' in allowed else folder
            for lib in libs.split():
                used = owner.get(lib)
                if used is None or used == folder:
                    continue
                graph.setdefault(user, set()).add(used)
                if used not in allowed[user]:
                    problems.append(f'{folder}/CMakeLists.txt: {target} links {lib} of {used}, '
                                    f'which {user} may not use')
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 and not argv[1].startswith('--') else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    rules, exceptions = read_rules(root)
    allowed = closure(rules)
    for folder, uses in exceptions.items():
        allowed[folder] = allowed[folder] | set(uses)
    folders = [f for f in rules if f != 'res']
    missing = [f for f in folders if not os.path.isdir(os.path.join(root, f))]
    if missing:
        sys.exit('ARCHITECTURE.md names folders that do not exist: ' + ' '.join(missing))
    graph = {}
    problems = include_problems(root, folders, allowed, graph) + link_problems(root, folders, allowed, graph)
    if '--graph' in argv:
        for folder in sorted(graph):
            print(f'{folder}: {" ".join(sorted(graph[folder] - {folder}))}')
        return 0
    for folder, uses in exceptions.items():
        for used in uses:
            if used not in graph.get(folder, set()):
                problems.append(f'ARCHITECTURE.md: {folder} no longer uses {used}: remove the known exception')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} dependencies that ARCHITECTURE.md does not allow')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
