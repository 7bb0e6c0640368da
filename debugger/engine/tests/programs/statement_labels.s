# A program's code with a label at each statement: the tests take the
# statements' code offsets from the addresses nm lists for the labels.
        .text
"$STMTS.CODE":
        .skip 0x10, 0x90
stmt_move:
        .skip 5, 0x90
stmt_add:
        .skip 9, 0x90
stmt_display:
        .skip 3, 0x90
        .skip 0x20, 0x90
        .set "$STMTS.CODE.SZ", 0x41
        .set "$stmts.OBJ", 0
        .section .note.GNU-stack, "", @progbits
