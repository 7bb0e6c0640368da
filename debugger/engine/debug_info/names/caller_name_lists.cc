#include "debugger/engine/debug_info/names/caller_name_lists.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoNameList = 13141;

// Pool-5 answers never fail here: the front end's allocator ends the call
// with -2 when it has no memory.
caller_name_list* copy_entries(const text_list* source, uint16_t flags) {
  auto* copy = static_cast<caller_name_list*>(
      svc_alloc(static_cast<uint32_t>(caller_name_list_size(source->count)), kCallerPool, 1, 0));
  copy->count = 0;
  copy->flags = flags;
  for (uint16_t i = 0; i < source->count; ++i) {
    const counted_text* entry = source->entries[i];
    copy->entries[i] = entry != nullptr ? svc_text_to_cstr(entry, kCallerPool) : nullptr;
    ++copy->count;
  }
  return copy;
}

}  // namespace

void svc_copy_name_list(const text_list* source, caller_name_list** copy) {
  if (source == nullptr) svc_abort(kNoNameList);
  *copy = copy_entries(source, source->flags);
}

void svc_copy_str_list(const text_list* source, caller_name_list** copy) {
  *copy = source != nullptr ? copy_entries(source, 0) : nullptr;
}

}  // namespace debugengine
