#include "debugger/engine/evaluation/access/access_messages.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {
}  // namespace

uint16_t acc_hand_back(msg_rec** message, uint16_t number, const data_ref* named) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->number = number;
  if (named != nullptr && named->name != nullptr) {
    made->inserts[0] = txt_make(kWorkPool, named->name->length, name_bytes(named->name));
    if (made->inserts[0] == nullptr) {
      svc_free(made);
      return 100;
    }
    made->insert_count = 1;
  }
  *message = made;
  return 1;
}

}  // namespace debugengine
