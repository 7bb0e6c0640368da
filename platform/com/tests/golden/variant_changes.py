#!/usr/bin/env python3
"""Writes ../variant_changes.inc: type changes of variants between the
integers of every width and sign, Boolean, doubles, dates and text, with
the results Python's decimal, fractions and datetime modules give for the
rules the system's type change follows:

- a number into an integer type is rounded half to even (a double first
  shows its 15 significant digits); a value the type cannot hold is an
  overflow; True is -1, all bits set in an unsigned type;
- a date is a count of days from 1899-12-30 whose fraction is the time of
  day (before that day the fraction still counts forward from the day's
  start); dates run from 0100-01-01 to 9999-12-31;
- a date's text is "YYYY-MM-DD hh:mm:ss" to the nearest second, the date
  alone at midnight, the time alone on 1899-12-30.
"""
import datetime
import math
import os
import random
from decimal import Decimal, ROUND_HALF_EVEN
from fractions import Fraction

INTEGERS = {
    "kVtI1": (-2**7, 2**7 - 1), "kVtUi1": (0, 2**8 - 1), "kVtI2": (-2**15, 2**15 - 1),
    "kVtUi2": (0, 2**16 - 1), "kVtI4": (-2**31, 2**31 - 1), "kVtInt": (-2**31, 2**31 - 1),
    "kVtUi4": (0, 2**32 - 1), "kVtUint": (0, 2**32 - 1), "kVtI8": (-2**63, 2**63 - 1),
    "kVtUi8": (0, 2**64 - 1),
}
EPOCH = datetime.datetime(1899, 12, 30)
FIRST_DAY, LAST_DAY = -657434, 2958465
OVERFLOW, MISMATCH = "kOverflow", "kTypeMismatch"


def shown_double(value):
    return Decimal(format(value, ".15g"))


def exact_of(kind, value):
    if kind in INTEGERS or kind == "kVtBool":
        return Decimal(value)
    if kind in ("kVtR8", "kVtDate"):
        return shown_double(value)
    return Decimal(value.strip())  # a number's text


def into_integer(kind, value, target):
    low, high = INTEGERS[target]
    if kind == "kVtBool" and low == 0:
        return str(high if value else 0)
    number = int(exact_of(kind, value).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
    return str(number) if low <= number <= high else OVERFLOW


def in_range(date):
    return FIRST_DAY - 1 < date < LAST_DAY + 1


def date_text(date):
    day = math.trunc(date)
    time = abs(Fraction(date) - day)
    rest = time * 86400
    seconds = day * 86400 + math.floor(rest + Fraction(1, 2))  # to the nearest, halves up
    seconds = min(seconds, (LAST_DAY + 1) * 86400 - 1)  # never past 9999-12-31 23:59:59
    moment = EPOCH + datetime.timedelta(seconds=seconds)
    if moment.date() == EPOCH.date():
        return moment.strftime("%H:%M:%S")
    if moment.time() == datetime.time(0):
        return "%04d-%02d-%02d" % (moment.year, moment.month, moment.day)
    return "%04d-%02d-%02d %s" % (moment.year, moment.month, moment.day, moment.strftime("%H:%M:%S"))


DATE_FORMATS = ["%Y-%m-%d", "%Y/%m/%d", "%Y-%m-%d %H:%M", "%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S",
                "%Y/%m/%d %H:%M", "%Y/%m/%d %H:%M:%S"]
TIME_FORMATS = ["%H:%M", "%H:%M:%S"]


def date_of_text(text):
    text = text.strip()
    for formats, time_alone in ((DATE_FORMATS, False), (TIME_FORMATS, True)):
        for form in formats:
            try:
                moment = datetime.datetime.strptime(text, form)
            except ValueError:
                continue
            if not time_alone and (moment.year < 100 or len(text.split("-" if "-" in text else "/")[0]) != 4):
                return None
            days = 0 if time_alone else (moment.date() - EPOCH.date()).days
            seconds = moment.hour * 3600 + moment.minute * 60 + moment.second
            return days + seconds / 86400 if days >= 0 else days - seconds / 86400
    return None


def into_date(kind, value):
    if kind == "kVtBstr":
        date = date_of_text(value)
        if date is None:
            return MISMATCH
    elif kind in ("kVtR8", "kVtDate"):
        date = value
    else:
        date = float(exact_of(kind, value))
    return repr(date) if in_range(date) else OVERFLOW


def into_text(kind, value):
    if kind == "kVtDate":
        return date_text(value) if in_range(value) else OVERFLOW
    if kind == "kVtBool":
        return "True" if value else "False"
    return str(value)


def changed(kind, value, target):
    if target in INTEGERS:
        return into_integer(kind, value, target)
    if target == "kVtDate":
        return into_date(kind, value)
    if target == "kVtBstr":
        return into_text(kind, value)
    if target == "kVtR8":
        return repr(value if kind in ("kVtR8", "kVtDate") else float(exact_of(kind, value)))
    raise ValueError(target)


def cases():
    rng = random.Random(204)
    integer_values = set()
    for low, high in INTEGERS.values():
        integer_values.update({low, high, low - 1, high + 1})
    integer_values.update({0, 1, -1, 100, -100, 12345})
    integer_values.update(rng.randint(-2**40, 2**40) for _ in range(4))
    for kind, (low, high) in INTEGERS.items():
        values = sorted(v for v in integer_values if low <= v <= high)
        for target in list(INTEGERS) + ["kVtDate", "kVtBstr", "kVtR8"]:
            if target in INTEGERS:
                # The target's limits and their neighbours, where the source holds them.
                target_low, target_high = INTEGERS[target]
                edges = {target_low - 1, target_low, target_high, target_high + 1, 0, -1, low, high}
                picked = sorted(v for v in edges if low <= v <= high)
            else:
                picked = rng.sample(values, 4) + [low, high]
            for value in picked:
                yield kind, value, target
    for value in (0, -1):
        for target in list(INTEGERS) + ["kVtDate", "kVtBstr"]:
            yield "kVtBool", value, target
    doubles = [0.0, 0.5, 1.5, 2.5, -0.5, -2.5, 127.5, 128.5, 255.5, 256.5, -128.5, 65535.4, 65535.5,
               4294967295.5, 4294967294.5, -0.4, 1e20, 1.8446744073709552e19, -9.2e18, 0.1]
    doubles += [rng.uniform(-1e6, 1e6) for _ in range(6)]
    for value in doubles:
        for target in list(INTEGERS) + ["kVtDate"]:
            yield "kVtR8", value, target
    dates = [0.0, 0.5, -0.5, -1.25, 1.0, 2.75, 45351.5, 60.0, 61.0, 36526.0, -657434.0, -657434.9999,
             2958465.0, 2958465.99999, 2958466.0, -657435.0, -0.9999999, 1.0000001, 0.25 / 86400,
             45351.5 + 0.4 / 86400, 45351.5 + 0.6 / 86400]
    for _ in range(40):
        day = rng.randint(FIRST_DAY, LAST_DAY)
        second = rng.randint(0, 86399) + rng.uniform(-0.3, 0.3)
        time = min(max(second, 0.0), 86399.0) / 86400
        dates.append(day + time if day >= 0 else day - time)
    for value in dates:
        for target in ["kVtBstr", "kVtR8", "kVtI4", "kVtUi2", "kVtI8"]:
            yield "kVtDate", value, target
    texts = ["255", " -129 ", "12.5", "13.5", "4294967295", "4294967296", "-0.4", "1e3", "18446744073709551615",
             "18446744073709551616", "-9223372036854775808"]
    for text in texts:
        for target in INTEGERS:
            yield "kVtBstr", text, target
    date_texts = ["2024-02-29", "2023-02-29", "1899-12-30 12:00", "1899-12-29 06:00:00", "0100-01-01",
                  "0099-12-31", "9999-12-31 23:59:59", "12:34:56", "23:59", "24:00", "2024/1/5 7:05",
                  "2024-01-05T07:05:09", "  2000-03-01 ", "2000-13-01", "2000-04-31", "1900-02-29", "2000-02-29",
                  "x", "2024-01-05 7:5", "1600-03-01 00:00:01"]
    for _ in range(30):
        moment = datetime.datetime(rng.randint(100, 9999), rng.randint(1, 12), rng.randint(1, 28),
                                   rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))
        date_texts.append("%04d-%02d-%02d %02d:%02d:%02d" % (moment.year, moment.month, moment.day, moment.hour,
                                                          moment.minute, moment.second))
    for text in date_texts:
        yield "kVtBstr", text, "kVtDate"


def literal(kind, value):
    if kind == "kVtBstr":
        return '"' + value + '"'
    return '"' + (repr(value) if isinstance(value, float) else str(value)) + '"'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = [(kind, literal(kind, value), target, changed(kind, value, target)) for kind, value, target in cases()]
    with open(os.path.join(here, "..", "variant_changes.inc"), "w") as out:
        out.write("// Written by golden/variant_changes.py from what Python computed; do not edit.\n")
        out.write("const VariantChange kVariantChanges[] = {\n")
        for kind, value, target, result in rows:
            if result in (OVERFLOW, MISMATCH):
                out.write("    {%s, %s, %s, %s, \"\"},\n" % (kind, value, target, result))
            else:
                out.write("    {%s, %s, %s, kOk, \"%s\"},\n" % (kind, value, target, result))
        out.write("};\n")
    print(len(rows), "cases")


main()
