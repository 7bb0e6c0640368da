# A position-independent program whose data items the engine resolves from
# their names: counts for tables that depend on them, length items, a
# table of two dimensions, pointers (one null) and the area they point to,
# national, text and numeric items, and an item in its machine frame. It
# is linked as a position-independent executable without a dynamic
# linker, so the kernel places it anywhere; its code stores the
# pointers itself. It stops at drefs_stop, a breakpoint the test plants.
        .text
        .globl _start
_start:
        xor %ebp, %ebp
        call drefs
        mov $60, %eax
        xor %edi, %edi
        syscall

        .balign 16
"$DREFS.CODE":
drefs:
        push %rbp
        mov %rsp, %rbp
        sub $32, %rsp
        lea based_area(%rip), %rax
        mov %rax, pointer(%rip)         # PTR: the address of based_area
        lea object_area(%rip), %rax
        mov %rax, object_data(%rip)     # OBJPTR: the address of object_area
        movl $0x44332211, -16(%rbp)     # FRAMED: 16 bytes below the frame pointer
drefs_stop:
        nop
        leave
        ret
drefs_end:
        .set "$DREFS.CODE.SZ", drefs_end - "$DREFS.CODE"

        .data
"$DREFS.DATA":
count0:                                 # offset 0: CNT0, holds 0
        .long 0
count20:                                # offset 4: CNT20, above every maximum
        .long 20
count3:                                 # offset 8: CNT3
        .long 3
length0:                                # offset 12: LEN0, a length item holding 0
        .long 0
length6:                                # offset 16: LEN6
        .long 6
subscript2:                             # offset 20: SUB2, a subscript variable
        .long 2
table2:                                 # offset 24: T2, 3 rows of 4 two-byte cells holding 10 x row + column
        .short 11, 12, 13, 14
        .short 21, 22, 23, 24
        .short 31, 32, 33, 34
pointer:                                # offset 48: PTR, set by the code
        .quad 0
null_pointer:                           # offset 56: NULLPTR
        .quad 0
based_area:                             # offset 64: BASED is 4 bytes into it
        .long 0x11111111, 0x22222222
national:                               # offset 72: NAT, five national characters
        .short 0x41, 0x42, 0x43, 0x44, 0x45
        .short 0
text10:                                 # offset 84: TEXT10
        .ascii "ABCDEFGHIJ"
        .short 0
big:                                    # offset 96: BIG, 11 digits
        .quad 12345678901
negative:                               # offset 104: MINUS1
        .long -1
zoned:                                  # offset 108: ZONED, 123 with its sign in the last zone
        .ascii "12C"
        .byte 0
packed:                                 # offset 112: PACKED, +123 unsigned
        .byte 0x12, 0x3F
        .short 0
        .long 0
object_data:                            # offset 120: OBJPTR, the object data pointer, set by the code
        .quad 0
object_area:                            # offset 128: OBJITEM is 4 bytes into it
        .long 0, 0x33333333
"$DREFS.DATA.END":
        .set "$DREFS.DATA.SZ", "$DREFS.DATA.END" - "$DREFS.DATA"
        .section .rodata
"$DREFS.LIT":
        .ascii "DREFS literals.."
        .set "$DREFS.LIT.SZ", 16
        .set "$drefs.OBJ", 0
        .section .note.GNU-stack, "", @progbits
