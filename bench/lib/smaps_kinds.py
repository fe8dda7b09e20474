#!/usr/bin/env python3
"""A process's own share of memory (PSS) by the kind of mapping that holds it,
largest first, on one line: the C library's main heap, small anonymous maps
(most of them the script engine's heap blocks), large anonymous maps (big
allocations: pictures, render targets, drawing buffers), compiled shader and
script code, libraries and shared memory. Usage: smaps_kinds.py PID"""
import re
import sys
from collections import Counter

MIB = 1 << 20


def kind(start, end, perms, path):
    size = end - start
    if path == '[heap]':
        return 'main heap'
    if path.startswith('[stack'):
        return 'stacks'
    if path.startswith('/memfd:') or path.startswith('/dev/shm'):
        return 'shared memory'
    if path.startswith('/'):
        return 'libraries and files'
    if path:
        return path.strip('[]')
    if 'x' in perms:
        return 'compiled code'
    return 'small anonymous' if size < MIB else 'large anonymous'


def kinds(pid):
    held = Counter()
    current = None
    with open(f'/proc/{pid}/smaps') as f:
        for line in f:
            m = re.match(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$', line)
            if m:
                current = kind(int(m[1], 16), int(m[2], 16), m[3], m[4].strip())
            elif line.startswith('Pss:') and current:
                held[current] += int(line.split()[1])
    return held


if __name__ == '__main__':
    try:
        held = kinds(sys.argv[1])
    except OSError:
        sys.exit(0)
    print(', '.join(f'{k} {v / 1024:.0f}' for k, v in held.most_common() if v >= 1024) + ' MiB')
