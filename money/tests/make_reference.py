#!/usr/bin/env python3
"""Writes reference_cases.tsv: Currency operations worked out independently
with Python's decimal module, for money_tests to replay.

Columns (tab-separated):
  op        fromDouble | fromText | add | sub | mul | mulInt | div | tax | formatFloat
  a, b      operands: Currency operands as integer units, floating operands
            as repr() of a Python float (the C++ side parses the same double),
            texts as written
  pattern   display pattern for the text column
  units     expected result in units of 1/10,000, or "overflow"
  text      expected display of the result with the pattern, English (US)
            separators; "-" for overflow rows

Rules: conversion from floating and multiplication round half to even on the
exact value (Decimal(float) is exact); division by a whole number truncates
toward zero; the money display rounds at the cent half to even, the floating
display takes 15 significant digits and rounds half away from zero.

Run: python3 make_reference.py   (fixed seed: the output is reproducible)
"""

import os
import random
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP, getcontext

getcontext().prec = 200

INT64_MIN = -(2 ** 63)
INT64_MAX = 2 ** 63 - 1
SCALE = 10000
PATTERNS = ["###,##0.00", "#####0.00", "####0.00", "###.00", "#,##0.00", "###,##.00"]

rng = random.Random(20240611)


class Overflow(Exception):
    pass


def checked(v):
    if v < INT64_MIN or v > INT64_MAX:
        raise Overflow
    return v


def round_even(d):
    return int(d.quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def from_double(x):
    return checked(round_even(Decimal(x) * SCALE))


def trunc_div(a, n):
    q = abs(a) // abs(n)
    return q if (a < 0) == (n < 0) else -q


def layout(negative, int_digits, frac_digits, pattern):
    """Lays out digits the way the pattern asks (all patterns here force two
    decimals; they differ in grouping and in the leading zero)."""
    int_part, _, _ = pattern.partition(".")
    grouped = "," in int_part
    places = int_part.replace(",", "")
    min_int = len(places) - places.index("0") if "0" in places else 0
    digits = int_digits.lstrip("0")
    zero = digits == "" and set(frac_digits) <= {"0"}
    digits = digits.rjust(min_int, "0")
    if grouped and len(digits) > 3:
        head = len(digits) % 3 or 3
        digits = ",".join([digits[:head]] + [digits[i:i + 3] for i in range(head, len(digits), 3)])
    return ("-" if negative and not zero else "") + digits + "." + frac_digits


def money_text(units, pattern):
    cents = (Decimal(units) / SCALE).quantize(Decimal("0.01"), rounding=ROUND_HALF_EVEN)
    s = format(abs(cents), "f")
    i, f = s.split(".")
    return layout(units < 0, i, f, pattern)


def float_text(x, pattern):
    fifteen = Decimal("%.14e" % abs(x))
    s = format(fifteen.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP), "f")
    i, f = s.split(".")
    return layout(x < 0, i, f, pattern)


rows = []


def emit(op, a, b, compute):
    pattern = rng.choice(PATTERNS)
    try:
        units = compute()
        rows.append((op, a, b, pattern, str(units), money_text(units, pattern)))
    except Overflow:
        rows.append((op, a, b, pattern, "overflow", "-"))


def rand_units():
    """Amounts of every size a store meets, and some far beyond."""
    kind = rng.random()
    if kind < 0.5:
        v = rng.randint(0, 1000 * SCALE)                 # prices, up to 1,000
    elif kind < 0.8:
        v = rng.randint(0, 10 ** rng.randint(1, 12))      # any size
    elif kind < 0.95:
        v = rng.randint(0, 10 ** rng.randint(12, 18))
    else:
        v = rng.randint(INT64_MAX - 10 ** 6, INT64_MAX)  # at the edge
    return -v if rng.random() < 0.3 else v


def rand_float():
    kind = rng.random()
    if kind < 0.3:      # a typed decimal with up to 6 places
        v = round(rng.uniform(0, 10 ** rng.randint(0, 6)), rng.randint(0, 6))
    elif kind < 0.5:    # exact halves of a unit: odd multiples of 1/32
        v = rng.randrange(1, 2 ** rng.randint(2, 40), 2) / 32
    elif kind < 0.6:    # halves at the cent and the unit written in decimal
        v = float(Decimal(rng.randint(0, 10 ** 7)) / 100 + Decimal("0.005"))
    elif kind < 0.9:    # any double over many magnitudes
        v = rng.uniform(0, 1) * 10.0 ** rng.randint(-6, 14)
    else:               # around the top of the range (9.22e14)
        v = rng.uniform(9.0e14, 9.3e14)
    return -v if rng.random() < 0.3 else v


# Conversion from floating.
for _ in range(800):
    x = rand_float()
    emit("fromDouble", repr(x), "", lambda x=x: from_double(x))

# Exact decimal text, including digits below the unit and exponents.
for _ in range(500):
    kind = rng.random()
    if kind < 0.3:
        t = repr(rand_float())
    elif kind < 0.6:
        u = rng.randint(0, 10 ** rng.randint(1, 18))
        t = format(Decimal(u).scaleb(-rng.randint(4, 9)), "f")
    elif kind < 0.8:   # a tie right below the unit
        t = format((Decimal(rng.randint(0, 10 ** 8)) + Decimal("0.5")).scaleb(-4), "f")
    else:
        t = "%de%+d" % (rng.randint(1, 999), rng.randint(-8, 16))
    if rng.random() < 0.3 and not t.startswith("-"):
        t = "-" + t
    emit("fromText", t, "",
         lambda t=t: checked(round_even(Decimal(t) * SCALE)))

# Sums and differences.
for _ in range(400):
    a, b = rand_units(), rand_units()
    emit("add", str(a), str(b), lambda a=a, b=b: checked(a + b))
    emit("sub", str(a), str(b), lambda a=a, b=b: checked(a - b))

# Multiplication by a floating factor.
def mul_case():
    kind = rng.random()
    if kind < 0.4:
        a, f = rand_units(), rand_float()
    elif kind < 0.5:
        a, f = rand_units(), rng.randrange(1, 64, 2) / 32
    else:
        # Products landing exactly on a half unit: factor units k*m (k odd)
        # times amount units that supply the missing factors of 10,000/2.
        m, need = rng.choice([(5000, 1), (2500, 2), (1250, 4), (625, 8)])
        k = rng.randrange(1, 200, 2)
        a = need * rng.randrange(1, 10 ** 7, 2)
        f = k * m / SCALE
        if rng.random() < 0.3:
            a = -a
        if rng.random() < 0.3:
            f = -f
    return a, f

for _ in range(700):
    a, f = mul_case()
    emit("mul", str(a), repr(f),
         lambda a=a, f=f: checked(round_even(Decimal(a) * from_double(f) / SCALE)))

# Multiplication and division by a whole number.
for _ in range(300):
    a = rand_units()
    n = rng.choice([rng.randint(-12, 12), rng.randint(-10 ** 6, 10 ** 6)]) or 2
    emit("mulInt", str(a), str(n), lambda a=a, n=n: checked(a * n))
    emit("div", str(a), str(n), lambda a=a, n=n: checked(trunc_div(a, n)))

# Taxes of line amounts at percentage rates.
for _ in range(700):
    a = rng.randint(-50 * SCALE, 2000 * SCALE)
    r = round(rng.uniform(-2, 30), rng.choice([0, 1, 2, 2, 3, 5]))
    def tax(a=a, r=r):
        if not r > 0:
            return 0
        return checked(round_even(Decimal(a) * from_double(r * 0.01) / SCALE))
    emit("tax", str(a), repr(r), tax)

# The floating display.
for _ in range(400):
    x = rand_float()
    if abs(x) >= 1e13:
        x /= 1000
    if rng.random() < 0.3:   # a decimal three-place half
        x = float(Decimal(rng.randint(0, 10 ** 6)) / 100 + Decimal("0.005"))
    pattern = rng.choice(PATTERNS)
    rows.append(("formatFloat", repr(x), "", pattern, "-", float_text(x, pattern)))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference_cases.tsv")
with open(out, "w", newline="\n") as f:
    f.write("# Written by make_reference.py; do not edit.\n")
    f.write("# op\ta\tb\tpattern\tunits\ttext\n")
    for row in rows:
        f.write("\t".join(row) + "\n")
print("%d cases written to %s" % (len(rows), out))
