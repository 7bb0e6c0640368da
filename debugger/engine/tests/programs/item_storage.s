# A program whose storage the engine reads and writes: a zero-filled data
# area, and 32 bytes of its stack above 4 GB holding a known pattern. It
# stops at storage_stop, a breakpoint the test plants; the test fills the
# area through /proc/PID/mem and reads back what the engine stored.
        .text
        .globl _start
_start:
        sub $32, %rsp
        movabs $0x8877665544332211, %rax
        mov %rax, (%rsp)
        mov %rax, 8(%rsp)
storage_stop:
        nop
        add $32, %rsp
        mov $60, %eax
        xor %edi, %edi
        syscall

        .data
        .balign 16
storage_area:
        .zero 256
