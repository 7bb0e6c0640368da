// libautomation.so: the OLE automation client. Entries the runtime core
// reaches through its routine vector:
//   QTR9TOLE (slot 56): leaves COM, with the RCB of an ending run unit
//     (code 0) or the PCB at the end of the process (code 4).
#pragma once

#include <cstdint>

#include "runtime/core/runcore.h"

extern "C" {

enum : int32_t { QTR9TOLE_RUN_UNIT_END = 0, QTR9TOLE_PROCESS_END = 4 };
__attribute__((visibility("default"))) void QTR9TOLE(void* block, int32_t code);

}
