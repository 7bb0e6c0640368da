# A library of one program, PASS (object pass.OBJ), whose two statements
# are the procedures pass_a (code offset 0x10) and pass_b (0x20); each only
# returns. The option text's copy stands at the start of its literals.
        .text
        .balign 16
"$PASS.CODE":
        .skip 0x10, 0x90
        .globl pass_a
        .type pass_a, @function
pass_a:
        ret
        .skip 0x0f, 0x90
        .globl pass_b
        .type pass_b, @function
pass_b:
        ret
        .skip 0x1f, 0x90
        .set "$PASS.CODE.SZ", 0x40

        .data
"$PASS.DATA":
        .skip 0x10, 0x11
        .set "$PASS.DATA.SZ", 0x10

        .section .rodata
"$PASS.LIT":
        .ascii "PASS options...."
        .set "$PASS.LIT.SZ", 16

        .set "$pass.OBJ", 0
        .section .note.GNU-stack, "", @progbits
