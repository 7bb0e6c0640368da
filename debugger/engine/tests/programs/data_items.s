# A program whose data items the engine addresses: DATAP's working storage
# in its data area (a count, the table that depends on it, pointers and
# the areas they point to) and an item in its machine frame. It stops at
# datap_stop, a breakpoint the test plants, with every item stored; the
# tests take the addresses from the labels and from gdb.
        .text
        .globl _start
_start:
        xor %ebp, %ebp
        call datap
        mov $60, %eax
        xor %edi, %edi
        syscall

        .balign 16
"$DATAP.CODE":
datap:
        push %rbp
        mov %rsp, %rbp
        sub $32, %rsp
        movl $0x11223344, -16(%rbp)     # FRAMED: 16 bytes below the frame pointer
        movq $frame_area, -8(%rbp)      # FRAMEPTR: a pointer in the frame
datap_stop:
        nop
datap_second:
        nop
        leave
        ret
datap_end:
        .set "$DATAP.CODE.SZ", datap_end - "$DATAP.CODE"

        .data
"$DATAP.DATA":
count:                                  # offset 0: CNT
        .long 3
table:                                  # offset 4: TAB, OCCURS 1 TO 10 DEPENDING ON CNT
        .long 10, 20, 30, 40, 50, 60, 70, 80, 90, 100
        .long 0
pointer:                                # offset 48: PTR, the address of based_area
        .quad based_area
base1000:                               # offset 56: a pointer holding 1000
        .quad 1000
based_area:                             # offset 64: BASED is 4 bytes into it
        .long 0, 0x55667788
frame_area:                             # offset 72: FRAMEBASED is 4 bytes into it
        .long 0, 0x66778899
"$DATAP.DATA.END":
        .set "$DATAP.DATA.SZ", "$DATAP.DATA.END" - "$DATAP.DATA"
        # A module with programs has code, data and literals.
        .section .rodata
"$DATAP.LIT":
        .ascii "DATAP literals.."
        .set "$DATAP.LIT.SZ", 16
        .set "$datap.OBJ", 0
        .section .note.GNU-stack, "", @progbits
