#!/usr/bin/env python3
"""A model of pattern generation and of the build's choice of a pattern, for
the fixed-seed tables of the tests (tests/generate_test.cpp,
tests/build_test.cpp).

It works each step out in its own code, apart from the program's, so that
its tables check the program instead of repeating it: the random generator
(a 32-bit linear congruential generator, multiplier 134775813, increment 1,
a number below n taken as the high part of state * n), the seeds as the
program's PatternSeed gives them (each pattern seeds with the next number),
the quarter with its pairs, the three mirror passes, the give-up above 128
words, the cell classes, the slot analysis, the thinning, the build's
acceptance rule and its removal of cells that no word covers.  A field
wider than the largest pattern side gets its pattern on the centred square
of that side.

For each case it prints the pattern's word count, its number of cells and
a 64-bit FNV-1a hash of its rows ('#' a cell, '.' none, rows joined by
newlines, the visible field only), which the tests compare with the cells
that the program leaves.

Usage:
  model_patterns.py generate FIELD SEED [--side S]
  model_patterns.py build FIELD MINCELLS SEED [--side S]
  model_patterns.py search   (looks for seeds that tell the variants apart)
Options of the model's variants, for the search: --bound N (attempts, 200),
--giveup N (128), --margin N (1), --no-shape, --no-removal.
"""

import argparse
import sys

PLANE = 64
# The build's bound of patterns tried from its first seed (the program's
# kMaxPatternTries).
PATTERN_TRIES = 20000


class Rng:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def random(self, n):
        self.state = (self.state * 134775813 + 1) & 0xFFFFFFFF
        return (self.state * n) >> 32


class Variant:
    def __init__(self, bound=200, giveup=128, margin=1, shape=True, removal=True, side=61):
        self.bound, self.giveup, self.margin = bound, giveup, margin
        self.shape, self.removal, self.side = shape, removal, side


def cells_of(word):
    x, y, length, d = word
    return [(x + i, y) if d == 0 else (x, y + i) for i in range(length)]


def classify(kind, field):
    for y in range(field):
        for x in range(field):
            if kind[x][y] == 0:
                continue
            h = (x > 0 and kind[x - 1][y] != 0) or kind[x + 1][y] != 0
            v = (y > 0 and kind[x][y - 1] != 0) or kind[x][y + 1] != 0
            if h and v:
                kind[x][y] = 2
            elif h:
                kind[x][y] = 1


def find_words(kind, field):
    """The slots: across runs row by row, then down runs column by column,
    numbered in reading order of their first cells, the down words sorted
    by number when there are at least 4 words.  Returns (words, across)."""
    words = []
    for d in (0, 1):
        for line in range(field):
            i = 0
            while i < field:
                k = kind[i][line] if d == 0 else kind[line][i]
                if k == 0:
                    i += 1
                    continue
                start, crossing = i, False
                while i < field and (kind[i][line] if d == 0 else kind[line][i]) != 0:
                    crossing |= (kind[i][line] if d == 0 else kind[line][i]) == 2
                    i += 1
                if i - start >= 3 and crossing:
                    words.append((start, line, i - start, 0) if d == 0 else (line, start, i - start, 1))
        if d == 0:
            across = len(words)
    number = [0] * len(words)
    n = 0
    for y in range(field):
        for x in range(field):
            for k, w in enumerate(words):
                if (w[0], w[1]) != (x, y):
                    continue
                if w[3] == 0:
                    n += 1
                    number[k] = n
                else:
                    shared = [j for j in range(across) if (words[j][0], words[j][1]) == (x, y)]
                    if shared:
                        number[k] = number[shared[0]]
                    else:
                        n += 1
                        number[k] = n
    if len(words) >= 4:
        for i in range(across, len(words)):
            m = min(range(i, len(words)), key=lambda j: (number[j], j))
            words[i], words[m] = words[m], words[i]
            number[i], number[m] = number[m], number[i]
    return words, across


def generate(field, seed, v):
    """One pattern. Returns (kind, words, count, given_up)."""
    kind = [[0] * PLANE for _ in range(PLANE)]
    rng = Rng(seed)
    half = field // 2
    q = v.side // 2 if field > v.side else half
    o = half - q
    table = []
    pairs, attempts = 128, 0
    while q >= 4:
        length = 4 + rng.random(6)
        if length > q:
            continue
        attempts += 1
        if attempts > v.bound:
            break
        x = o + rng.random(q - length + 1)
        y = o + rng.random(q + 1)
        if x + length >= half:
            length //= 2
            if length % 2 == 1:
                length += 1
            x = half - length + 1
        if any(wy - 1 <= y <= wy + 1 and x <= wx + wl + v.margin and x + length >= wx - 1
               for wx, wy, wl, _ in table):
            continue
        for w in ((x, y, length, 0), (y, x, length, 1)):
            for cx, cy in cells_of(w):
                kind[cx][cy] = 1
            table.append(w)
        pairs -= 1
        if pairs == 0:
            break
    n = len(table)
    for p in (1, 2, 3):
        for x, y, length, d in table[:n]:
            if p != 2:
                x = field - x - length if d == 0 else field - x - 1
            if p != 1:
                y = field - y - 1 if d == 0 else field - y - length
            w = (x, y, length, d)
            for cx, cy in cells_of(w):
                kind[cx][cy] = 1
            if len(table) < 255:
                table.append(w)
    if 4 * n > v.giveup:
        return kind, table, min(4 * n, 255), True
    classify(kind, field)
    words, across = find_words(kind, field)
    for w in words:
        if sum(kind[cx][cy] == 2 for cx, cy in cells_of(w)) > 3:
            s = w[0] if w[3] == 0 else w[1]
            length = w[2]
            cut = s + length - 1 - length // 2 if s > half else s + length // 2
            if w[3] == 0:
                kind[cut][w[1]] = 0
            else:
                kind[w[0]][cut] = 0
    words, across = find_words(kind, field)
    return kind, words, len(words), False


def accepted(kind, count, field, mincells, v):
    if not (mincells <= count <= 128):
        return False
    if not v.shape:
        return True
    centre = kind[field // 2][field // 2] != 0
    return (count - 2) % 4 == 0 if centre else count % 4 == 0


def build(field, mincells, seed, v):
    """The pattern a build fills, from the first seed. Returns (kind, words,
    seed of the accepted pattern, cells removed) or None."""
    for s in range(seed, seed + PATTERN_TRIES):
        kind, words, count, given_up = generate(field, s, v)
        if not given_up and accepted(kind, count, field, mincells, v):
            break
    else:
        return None
    covered = set()
    for w in words:
        covered.update(cells_of(w))
    removed = 0
    if v.removal:
        for y in range(field + 1):
            for x in range(field + 1):
                if kind[x][y] == 0 or (x, y) in covered:
                    continue
                kind[x][y] = 0
                removed += 1
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if nx >= 0 and ny >= 0 and kind[nx][ny] == 2:
                        kind[nx][ny] = 1
    classify(kind, field)
    words, _ = find_words(kind, field)
    return kind, words, s, removed


def rows(kind, field):
    return ["".join("#" if kind[x][y] else "." for x in range(field)) for y in range(field)]


def fnv(text):
    h = 0xCBF29CE484222325
    for b in text.encode("ascii"):
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def summary(kind, count, field):
    r = rows(kind, field)
    return count, sum(row.count("#") for row in r), fnv("\n".join(r))


def search():
    """Seeds for which each variant gives another pattern than the model."""
    base = Variant(side=37)
    variants = {"bound100": Variant(bound=100, side=37), "margin2": Variant(margin=2, side=37)}
    for seed in range(1, 400):
        kind, words, count, up = generate(21, seed, base)
        got = summary(kind, count, 21)
        differs = [name for name, var in variants.items()
                   if (lambda r: summary(r[0], r[2], 21))(generate(21, seed, var)) != got]
        if len(differs) == 2:
            print("generate 21 seed %d: %s %s" % (seed, got, differs))
            break
    for field in (37, 39, 41, 43):
        for seed in range(1, 20000):
            kind, words, count, up = generate(field, seed, Variant(side=61))
            if not up and len([1 for _ in range(1)]) and count > 0:
                _, _, c120, up120 = generate(field, seed, Variant(giveup=120, side=61))
                if up120:
                    print("generate %d seed %d (whole field): %s, given up above 120"
                          % (field, seed, summary(kind, count, field)))
                    break
        else:
            continue
        break
    for field in (19, 21, 23, 25):
        for seed in range(1, 3000):
            a = build(field, 4, seed, base)
            b = build(field, 4, seed, Variant(shape=False, side=37))
            if a and b and a[2] != b[2] and a[3] > 0:
                print("build %d min 4 seed %d: accepted seed %d, %s, %d removed; without the rule seed %d"
                      % (field, seed, a[2], summary(a[0], len(a[1]), field), a[3], b[2]))
                break
        else:
            continue
        break


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=("generate", "build", "search"))
    ap.add_argument("numbers", nargs="*", type=int)
    ap.add_argument("--side", type=int, default=37)
    ap.add_argument("--bound", type=int, default=200)
    ap.add_argument("--giveup", type=int, default=128)
    ap.add_argument("--margin", type=int, default=1)
    ap.add_argument("--no-shape", action="store_true")
    ap.add_argument("--no-removal", action="store_true")
    ap.add_argument("--rows", action="store_true", help="print the pattern's rows too")
    a = ap.parse_args()
    v = Variant(a.bound, a.giveup, a.margin, not a.no_shape, not a.no_removal, a.side)
    if a.what == "search":
        search()
        return
    if a.what == "generate":
        field, seed = a.numbers
        kind, words, count, up = generate(field, seed, v)
        print("words %d, cells %d, hash 0x%016x%s" % (summary(kind, count, field) + (" (given up)" if up else "",)))
    else:
        field, mincells, seed = a.numbers
        r = build(field, mincells, seed, v)
        if r is None:
            sys.exit("no pattern accepted")
        kind, words, s, removed = r
        print("words %d, cells %d, hash 0x%016x" % summary(kind, len(words), field),
              "(accepted seed %d, %d cells removed)" % (s, removed))
    if a.rows:
        print("\n".join(rows(kind, field)))


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    main()
