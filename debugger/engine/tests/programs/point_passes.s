# A library of one program, PASS (object pass.OBJ), whose two statements
# stand in the procedures pass_a and pass_b, each the way compiled code
# has it: a prologue, the entry point (code offset 0x14 and 0x24), one
# statement after it (0x15 and 0x25), the exit point (0x16 and 0x26) and
# the epilogue. The
# option text's copy stands at the start of its literals; the caller writes
# the number of the pass it makes into pass_number.
        .text
        .balign 16
"$PASS.CODE":
        .skip 0x10, 0x90
        .globl pass_a
        .type pass_a, @function
pass_a:
        push %rbp
        mov %rsp, %rbp
pass_a_entry:
        nop
pass_a_statement:
        nop
pass_a_exit:
        pop %rbp
        ret
        .skip 0x20 - (. - "$PASS.CODE"), 0x90
        .globl pass_b
        .type pass_b, @function
pass_b:
        push %rbp
        mov %rsp, %rbp
pass_b_entry:
        nop
pass_b_statement:
        nop
pass_b_exit:
        pop %rbp
        ret
        .skip 0x40 - (. - "$PASS.CODE"), 0x90
        .set "$PASS.CODE.SZ", 0x40

        .data
"$PASS.DATA":
        .skip 0x10, 0x11
        .globl pass_number
pass_number:                            # offset 0x10: PASSNO, the pass the caller makes
        .long 0
        .set "$PASS.DATA.SZ", 0x14

        .section .rodata
"$PASS.LIT":
        .ascii "PASS options...."
        .set "$PASS.LIT.SZ", 16

        .set "$pass.OBJ", 0
        .section .note.GNU-stack, "", @progbits
