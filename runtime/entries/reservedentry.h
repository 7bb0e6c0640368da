// libreservedentry.so: QTR9AESV, the entry of the system class "*ZUZOVAD"
// (routine-vector slot 57), which does nothing and answers 0.
#pragma once

#include <stdint.h>

extern "C" __attribute__((visibility("default"))) intptr_t QTR9AESV(intptr_t area, intptr_t request, intptr_t block,
                                                                    intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
