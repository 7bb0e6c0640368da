// The process's table of database sessions (PCB.database_sessions): isamlib,
// loaded by the first COB_KVDB_START and kept for the process, its three
// session entries and 512 named slots.
#pragma once

#include <cstdint>

#include "runtime/entries/extfunctions.h"

namespace extfunctions {

inline constexpr int32_t kSessionSlots = 512;
inline constexpr size_t kSessionNameBytes = 30;

using KvdbStartEntry = int32_t (*)(DatabaseSessionContext* context);
using KvdbEndEntry = int32_t (*)(DatabaseSessionContext* context);

// The request handed to kvdb_sub: the code, then zeros.
struct DatabaseRequestBlock {
  int32_t code;                         // 1 to 99 transaction, 100 authorization
  uint8_t zero[28];
};
static_assert(sizeof(DatabaseRequestBlock) == 32);

using KvdbSubEntry = int32_t (*)(DatabaseSessionContext* context, const DatabaseRequestBlock* request,
                                 int32_t first, int32_t second);

struct DatabaseSessionSlot {
  char name[kSessionNameBytes];
  DatabaseSessionContext* context;      // null while the slot is free
};

struct DatabaseSessionTable {
  int32_t active;
  void* module;
  KvdbStartEntry start;
  KvdbEndEntry end;
  KvdbSubEntry sub;
  DatabaseSessionSlot slots[kSessionSlots];
};

}  // namespace extfunctions
