// The lower limit a group write must end above: the limit an under-limit
// control (ULMT) set for the group, else none, so that the footing check
// takes the end of the page or of the group's partition.
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/records/records.h"

using namespace formengine;

extern "C" int32_t zqcdt200_SetUnderLimit(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  r.limit_valid = 0;
  // The entries are keyed by the group's name, as ULMT made them.
  uint8_t key[kUpperLimitKey];
  std::memcpy(key, r.record_name, kUpperLimitKey);
  const UlmtEntry* entry = zqccm406_UlmtGetInfo(ctx, s->ditbl, key, false);
  if (entry != nullptr && entry->values[0] == 1) {
    r.limit_set = static_cast<int32_t>(entry->values[1]);
    r.limit_valid = 1;
  }
  return 0;
}
