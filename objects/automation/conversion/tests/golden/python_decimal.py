#!/usr/bin/env python3
"""Asks Python's decimal module what the currency and decimal values of
numeric items are, and what decimals make of items, and writes them as
python_decimal.inc for the C++ tests:

  - zoned, packed and binary items (binary ones holding any value their
    storage holds, shown modulo the 4, 9 or 18 digits the storage counts)
    into VT_DECIMAL (the item's value at its own scale) and VT_CY (rounded
    half to even to four places);
  - decimals of up to 28 digits into items: cut to the item's scale, the
    integer part keeping its low-order digits, unsigned items taking the
    absolute value.

    python3 python_decimal.py > ../python_decimal.inc
"""
import random
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_DOWN, getcontext

getcontext().prec = 60
rng = random.Random(4477)
KINDS = ['kZonedSigned', 'kZonedUnsigned', 'kPackedSigned', 'kPackedUnsigned', 'kBinarySigned',
         'kBinaryUnsigned']


def storage_digits(digits):
    return 4 if digits <= 4 else 9 if digits <= 9 else 18


def item_value(kind, digits):
    if kind.startswith('kBinary'):
        width = {4: 2, 9: 4, 18: 8}[storage_digits(digits)]
        low, high = -(1 << (8 * width - 1)), (1 << (8 * width - 1)) - 1
        value = rng.randint(low, high) if rng.random() < 0.5 else rng.randint(-10 ** digits + 1, 10 ** digits - 1)
        return value if kind == 'kBinarySigned' or value >= 0 else -value
    value = rng.randint(0, 10 ** rng.randint(1, digits) - 1)
    return -value if 'Unsigned' not in kind and rng.random() < 0.5 else value


def main():
    print('// Written by golden/python_decimal.py from what Python\'s decimal computed; do not edit.')
    print('const ItemToVariant kItemsToVariants[] = {')
    for _ in range(60):
        kind = rng.choice(KINDS)
        digits = rng.randint(1, 18)
        scale = rng.randint(0, digits)
        value = item_value(kind, digits)
        # On the text route a binary item shows the digits its storage
        # counts (4, 9 or 18): its value modulo that power of ten.
        shown_value = value
        if kind.startswith('kBinary'):
            shown_value = (-1 if value < 0 else 1) * (abs(value) % 10 ** storage_digits(digits))
        exact = Decimal(shown_value).scaleb(-scale)
        cy = (exact.quantize(Decimal('0.0001'), rounding=ROUND_HALF_EVEN) * 10000).to_integral_value()
        fits = -(1 << 63) <= cy < (1 << 63)
        shown = format(exact, 'f') if exact != 0 else ('0.' + '0' * scale if scale else '0')
        print(f'    {{{kind}, {digits}, {scale}, {value}LL, "{shown}", {int(cy) if fits else 0}LL, {str(fits).lower()}}},')
    print('};')
    print('const VariantToItem kVariantsToItems[] = {')
    for _ in range(60):
        kind = rng.choice(KINDS)
        digits = rng.randint(1, 18)
        scale = rng.randint(0, digits)
        integers = rng.randint(0, 18)
        fraction = rng.randint(0, 28 - integers)
        magnitude = rng.randint(0, 10 ** (integers + fraction) - 1) if integers + fraction else 0
        source = Decimal(magnitude).scaleb(-fraction) * rng.choice([1, -1])
        cut = source.quantize(Decimal(1).scaleb(-scale), rounding=ROUND_DOWN)
        scaled = int(cut.scaleb(scale))
        if 'Unsigned' in kind:
            scaled = abs(scaled)
        sign = -1 if scaled < 0 else 1
        scaled = sign * (abs(scaled) % 10 ** digits)
        text = format(source, 'f')
        print(f'    {{"{text}", {kind}, {digits}, {scale}, {scaled}LL}},')
    print('};')


main()
