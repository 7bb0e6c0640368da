# A library of two programs, RLDA and RLDB (objects rlda.OBJ and rldb.OBJ),
# each with its compile option text's copy at the start of its literals.
# Assembled with REBUILT defined it is the same library compiled again with
# another option text for RLDB.
        .text
        .balign 16
"$RLDA.CODE":
        .skip 0x10, 0x90
        .globl rlda_run
        .type rlda_run, @function
rlda_run:
        ret
        .skip 0x2f, 0x90
"$RLDB.CODE":
        .skip 0x40, 0x90
        .set "$RLDA.CODE.SZ", 0x40
        .set "$RLDB.CODE.SZ", 0x40

        .data
"$RLDA.DATA":
        .skip 0x20, 0x11
        .set "$RLDA.DATA.SZ", 0x20

        .section .rodata
"$RLDA.LIT":
        .ascii "RLDA options...."
"$RLDB.LIT":
        .ifdef REBUILT
        .ascii "RLDB other opts."
        .else
        .ascii "RLDB options...."
        .endif
        .set "$RLDA.LIT.SZ", 16
        .set "$RLDB.LIT.SZ", 16

        .set "$rlda.OBJ", 0
        .set "$rldb.OBJ", 0
        .section .note.GNU-stack, "", @progbits
