#!/usr/bin/env python3
# Integer arithmetic of the debugger's expressions written on its own with
# Python's unbounded integers: each input line "width op left right" (width
# 32 or 64, op one of / + * - **) gives the result wrapped into a signed
# integer of that width, or "message 59" for a division by zero and "message 60" for zero
# raised to a zero or negative power.
import sys
from fractions import Fraction


def wrapped(value, width):
    value %= 1 << width
    return value - (1 << width) if value >= 1 << (width - 1) else value


def truncated(fraction):
    # Towards zero, as integer division does.
    return int(fraction)


def evaluate(width, op, left, right):
    if op == "+":
        return wrapped(left + right, width)
    if op == "-":
        return wrapped(left - right, width)
    if op == "*":
        return wrapped(left * right, width)
    if op == "/":
        if right == 0:
            return "message 59"
        return wrapped(truncated(Fraction(left, right)), width)
    if op == "**":
        if left == 0 and right <= 0:
            return "message 60"
        if right >= 0:
            return wrapped(pow(left, right, 1 << width), width)
        if abs(left) == 1:
            return left ** (-right % 2)
        return 0  # 1 / |left| ** n with |left| >= 2 is below one
    raise ValueError(op)


for line in sys.stdin:
    width, op, left, right = line.split()
    print(evaluate(int(width), op, int(left), int(right)))
