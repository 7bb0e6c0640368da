// libnetdbbridge.so: the entries of a network database's data manipulation
// statements. It binds the outside client netdbclient once per process at
// #DBC-INIT, keeps #DBC-INIT, READY, the statements and FINISH in order,
// forwards each statement to the client and turns the client's failures into
// numbered runtime messages and an abnormal end of the run unit.
//
// Entries called by compiled code take the control area first and the
// address of the call's argument list (a list of addresses). QTR9INIT and
// QTR9BFIN are also routine vector slots 93 and 92, called by the core with
// (PCB, 4) at runtime end and (RCB, 4) at STOP RUN.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

#define NETDBBRIDGE_API extern "C" __attribute__((visibility("default")))

// The process's binding of netdbclient (PCB.network_database_bridge).
struct NetDbBinding {
  void* module;
  intptr_t (*ready)(void* communication, void* status, void* const* words);              // KXPBRDY
  int32_t (*statement)(intptr_t handle, void* communication, void* status);             // KXPBMCR
  int32_t (*finish)(intptr_t handle, void* communication, void* status);                // KXPBFIN
  int32_t (*initialize)(void* status);                                                  // KXPBINIT
  int32_t (*set_literal)(intptr_t handle, void* first, void* second, void* third, void* fourth);  // KXPBSLIT
  int32_t (*load)(intptr_t handle, void* argument);                                     // KXPBLOAD
  int32_t (*transaction)(intptr_t handle, void* argument);                              // KXPBTRCN
};

// A run unit's READY (RCB.network_database_bridge).
struct NetDbReadyRecord {
  intptr_t handle;                      // never 0
  uint8_t* communication;               // DatabaseCommunicationArea
  uint8_t* status;                      // DatabaseStatusArea
};

// Offsets in the program's areas.
#define NETDB_FUNCTION_CODE 37          // communication area: 2 FINISH, 3 FIND .. 9 STORE
#define NETDB_DBSCB 50                  // communication area, two characters
#define NETDB_DBECB 52
#define NETDB_STATUS 4                  // status area: two characters, "98" or "99"
#define NETDB_ERROR_CODE 8              // status area, 15 characters
#define NETDB_REASON 24                 // status area, 512 characters

NETDBBRIDGE_API intptr_t QTR9INIT(intptr_t first, intptr_t request, intptr_t arguments, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);
NETDBBRIDGE_API intptr_t QTR9BFIN(intptr_t first, intptr_t request, intptr_t arguments, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);
NETDBBRIDGE_API intptr_t QTR9BRDY(PROGRAM_CONTROL_AREA* area, void* const* arguments);
NETDBBRIDGE_API intptr_t QTR9BMCR(PROGRAM_CONTROL_AREA* area, void* const* arguments);
NETDBBRIDGE_API intptr_t QTR9BMSG(PROGRAM_CONTROL_AREA* area, void* const* arguments);
NETDBBRIDGE_API intptr_t QTR9LOAD(PROGRAM_CONTROL_AREA* area, void* const* arguments);
NETDBBRIDGE_API intptr_t QTR9SLIT(PROGRAM_CONTROL_AREA* area, void* const* arguments);
NETDBBRIDGE_API intptr_t QTR9TRCN(PROGRAM_CONTROL_AREA* area, void* const* arguments);
