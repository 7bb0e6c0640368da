// libautomation.so: the OLE automation client. Entries the runtime core
// reaches through its routine vector:
//   QTR9TOLE (slot 56): leaves COM, with the RCB of an ending run unit
//     (code 0) or the PCB at the end of the process (code 4).
//   QTR9OLE0 (slot 53), QTR9OARY (slot 54), QTR9OEXP (slot 58): the
//     classes *OLE, *OLE-ARRAY and *OLE-EXCEPTION (objects/automation/ole_requests.h).
//   QTR9OCNV (slot 69): items to and from variants.
#pragma once

#include <cstdint>

#include "runtime/core/runcore.h"

extern "C" {

enum : int32_t { QTR9TOLE_RUN_UNIT_END = 0, QTR9TOLE_PROCESS_END = 4 };
__attribute__((visibility("default"))) void QTR9TOLE(void* block, int32_t code);
__attribute__((visibility("default"))) intptr_t QTR9OLE0(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                         intptr_t, intptr_t);
__attribute__((visibility("default"))) intptr_t QTR9OARY(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                         intptr_t, intptr_t);
__attribute__((visibility("default"))) intptr_t QTR9OEXP(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                         intptr_t, intptr_t);
__attribute__((visibility("default"))) intptr_t QTR9OCNV(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                                         intptr_t, intptr_t);

}
