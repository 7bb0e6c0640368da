#include "debugger/engine/access/object_items.h"

#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

// The runtime's object requests are not in the engine yet.
constexpr uint32_t kNoObjectRequests = 15230;

}  // namespace

uint16_t acc_object_class(const data_ref*, value_object_ref*, msg_rec**) { svc_abort(kNoObjectRequests); }
uint16_t acc_follow_object_item(const data_ref*, value_object_ref*, msg_rec**) { svc_abort(kNoObjectRequests); }
uint16_t acc_store_object(const item_desc*, const data_ref*, uint64_t, const value_object_ref*, msg_rec**) {
  svc_abort(kNoObjectRequests);
}

}  // namespace debugengine
