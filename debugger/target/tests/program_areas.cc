// The test program's own program areas and object names, as the compiler
// marks them: "$" symbols defined by assembler directives. PROGA's code
// area is shorter than the bytes reserved for it, so that an address after
// it lies in .text between two areas. TWIN1 and TWIN2 share one start;
// LONE has a start without a size; "progc.OBJ" lacks the leading "$".
// The dbg_* labels let the tests name the same bytes.
asm(R"(
        .pushsection .text
        .balign 16
        .globl dbg_prog_a_code
        .hidden dbg_prog_a_code
dbg_prog_a_code:
"$PROGA.CODE":
        .skip 0x1000, 0x90
"$PROGB.CODE":
        .skip 0x40, 0x90
"$TWIN1.CODE":
"$TWIN2.CODE":
        .skip 0x20, 0x90
"$LONE.CODE":
        .skip 0x10, 0x90
        .set "$PROGA.CODE.SZ", 0x800
        .set "$PROGB.CODE.SZ", 0x40
        .set "$TWIN1.CODE.SZ", 0x20
        .set "$TWIN2.CODE.SZ", 0x20
        .popsection

        .pushsection .data
        .balign 16
        .globl dbg_prog_a_data
        .hidden dbg_prog_a_data
dbg_prog_a_data:
"$PROGA.DATA":
        .skip 0x40, 0x11
        .set "$PROGA.DATA.SZ", 0x40
        .popsection

        .pushsection .rodata
        .globl dbg_prog_a_literals
        .hidden dbg_prog_a_literals
dbg_prog_a_literals:
"$PROGA.LIT":
        .ascii "PROGA literals.."
        .set "$PROGA.LIT.SZ", 16
        .popsection

        .set "$proga.OBJ", 0
        .set "$progb.OBJ", 0
        .set "progc.OBJ", 0
)");
