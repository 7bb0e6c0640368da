// The lock services beside the process locks: anonymous lock objects held by
// the address of their record, and locks found by name (program, class,
// method). Both rest on unnamed, recursive operating-system mutexes.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

// (pcb, code, holder, out, seconds): codes 0-6 serve the runtime and end the
// run on failure, codes 7-13 serve the user subroutines and report failures
// (-1 abandoned, -2 timed out, -3 other, with the system error in `out`).
RUNCORE_API intptr_t QTR1DSYC(intptr_t pcb, intptr_t code, intptr_t holder, intptr_t out, intptr_t seconds, intptr_t,
                              intptr_t, intptr_t);
// (first, code, holder): 0 program, 1 class, 2 method lock taken; 8 released;
// 4 end.
RUNCORE_API intptr_t QTR1ISYC(intptr_t first, intptr_t code, intptr_t holder, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
