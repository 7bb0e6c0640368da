#include "debugger/target/modules/module_loaded.h"

#include "debugger/target/index/module_index.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/modules/module_registration.h"

namespace dbgtarget {

int32_t tgt_module_loaded(dbginf* info, uint64_t load_base, const char* path, uint32_t, int32_t* detail) {
  lmentry* module = tgt_new_module(info->state, load_base);
  if (module == nullptr) return kTgtNoMemory;
  lmntxt* chain = nullptr;
  int32_t result = tgt_register_module(info, module, path, &chain, detail);
  lmntxt** entries = result == 0 ? lmntxt_array(&chain) : nullptr;
  if (result == 0 && entries == nullptr) result = kTgtNoMemory;
  free_lmntxt_chain(chain);
  if (result != 0) {
    tgt_drop_if_listed(info->state, module);
    switch (result) {
      case kTgtSystemCall:
      case kTgtNoMemory:
      case kModuleUnnamed:
      case kIndexNoName: return result;
      case kIndexDropped: *detail = 20425; return kTgtSystemCall;
      case kIndexUnreadable: *detail = 20426; return kTgtSystemCall;
      default: return kModuleUnnamed;
    }
  }
  free_lmntxt_array(info->lmntxtpp, info->loadno);
  info->lmntxtpp = entries;
  info->loadno = 1;
  info->brk.type = kEventModuleLoaded;
  return kTgtOk;
}

}  // namespace dbgtarget
