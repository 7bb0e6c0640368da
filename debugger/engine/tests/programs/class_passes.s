# libpointpasses.so's program area PASS (point_passes.s) beside a second
# program area, OTHER, whose code no one calls: a library of two program
# IDs, so that two units of debug information stay with it.
        .include "point_passes.s"

        .text
        .balign 16
"$OTHER.CODE":
        .skip 0x40, 0x90
        .set "$OTHER.CODE.SZ", 0x40
