/*
 * Handles messages that are passed around as records instead of being queued at once. Reporting
 * picks a format string by the insert count and leaves the record allocated, so its holder still
 * has to free it afterwards.
 */
#include "debugger/engine/operands/syntax/message_records.h"

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoRecord = 12410;
constexpr uint16_t kBadCount = 12411;

int width(const counted_text* text) { return static_cast<int>(text->length); }

}  // namespace

void svc_report_message(const msg_rec* message) {
  if (message == nullptr) svc_abort(kNoRecord);
  const counted_text* const* inserts = message->inserts;
  switch (message->insert_count) {
    case 0:
      svc_add_message(message->number, "");
      return;
    case 1:
      svc_add_message(message->number, "%.*s", width(inserts[0]), text_bytes(inserts[0]));
      return;
    case 2:
      svc_add_message(message->number, "%.*s%.*s", width(inserts[0]), text_bytes(inserts[0]), width(inserts[1]),
                      text_bytes(inserts[1]));
      return;
    // Counts 3 and 4 are valid for a record and can be freed, but have no format here.
    default:
      svc_abort(kBadCount);
  }
}

void svc_free_msg_rec(msg_rec* message) {
  if (message == nullptr) svc_abort(kNoRecord);
  // Keeps the loop inside the four slots; null slots are skipped, while reporting reads each
  // counted insert and needs it non-null.
  if (message->insert_count > 4) svc_abort(kBadCount);
  for (uint16_t at = 0; at < message->insert_count; ++at)
    if (message->inserts[at] != nullptr) svc_free(message->inserts[at]);
  svc_free(message);
}

}  // namespace debugengine
