#include "runtime/core/core_internal.h"
int32_t QTR1CNSL(void* block, int32_t, CONSOLE_REQUEST*) { runcore::abnormal_end(static_cast<RCB*>(block)->pcb, 0, 9999); }
intptr_t QTR1WCNP(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
