#include "runtime/entries/reservedentry.h"

intptr_t QTR9AESV(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
