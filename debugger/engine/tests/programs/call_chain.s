# Three programs with debug information, the way compiled code calls them:
# frame pointers and direct calls. CALLA calls CALLB, CALLB calls CALLC(2),
# CALLC recurses down to 0 and then calls its nested program CALLD, which
# runs in CALLC's machine frame. Each program's entry point lies after its
# prologue and its exit point before its epilogue; the tests take every
# offset from the labels nm lists, and gdb unwinds by the call frame
# information. Given any argument, the start calls
# CALLA 100,000 times. Assembled with TRAP_AFTER_ATTACH, the deepest CALLC
# says "spinning\n" and waits for chain_go to be set (by a debugger that
# attached), then runs into an invalid instruction.
        # A frame with its call frame information, and its end.
        .macro prologue
        .cfi_startproc
        push %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        mov %rsp, %rbp
        .cfi_def_cfa_register %rbp
        .endm
        .macro epilogue
        pop %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .endm

        .text
        .globl _start
_start:
        xor %ebp, %ebp
        mov (%rsp), %rbx          # argc
        mov $1, %r12d
        cmp $1, %rbx
        jbe 1f
        mov $100000, %r12d
1:      call run_chain
        dec %r12d
        jnz 1b
        mov $60, %eax
        xor %edi, %edi
        syscall

run_chain:
        push %rbp
        mov %rsp, %rbp
        call calla
        pop %rbp
        ret

        .balign 16
"$CALLA.CODE":
calla:
        prologue
calla_entry:
        call callb
calla_return:
        nop
calla_exit:
        epilogue
calla_end:
        .set "$CALLA.CODE.SZ", calla_end - "$CALLA.CODE"

        .balign 16
"$CALLB.CODE":
callb:
        prologue
callb_entry:
        mov $2, %edi
        call callc
callb_return:
        nop
callb_exit:
        epilogue
callb_end:
        .set "$CALLB.CODE.SZ", callb_end - "$CALLB.CODE"

        .balign 16
"$CALLC.CODE":
callc:
        prologue
callc_entry:
        sub $16, %rsp
        mov %edi, -4(%rbp)
        test %edi, %edi
        jz 2f
        dec %edi
callc_recurse:
        call callc
callc_return:
2:
        .ifdef TRAP_AFTER_ATTACH
        mov $1, %eax              # write(1, chain_spinning, 9)
        mov $1, %edi
        lea chain_spinning(%rip), %rsi
        mov $9, %edx
        syscall
3:      cmpb $0, chain_go(%rip)
        je 3b
callc_trap:
        ud2
        .endif
        call calld
callc_nested_return:
        nop
callc_exit:
        mov %rbp, %rsp
        epilogue
calld:
        .cfi_startproc
calld_entry:
        nop
calld_exit:
        ret
        .cfi_endproc
callc_end:
        .set "$CALLC.CODE.SZ", callc_end - "$CALLC.CODE"

        # A module with programs has data and literals too.
        .data
chain_data:
        .quad 0
chain_go:
        .byte 0
        .section .rodata
chain_literals:
        .ascii "CALLS"
chain_spinning:
        .ascii "spinning\n"

        .set "$calls.OBJ", 0
        .section .note.GNU-stack, "", @progbits
