/*
 * Builds target blocks for tests, filled either with the modules loaded in a stopped process or
 * with image files at load bases the test picks. The caller frees the block with tgt_free_target.
 */
#include "debugger/target/testing/stopped_target.h"

#include "debugger/target/index/module_index.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/modules/module_registration.h"

namespace dbgtarget::test_target {

dbginf* stopped_target(uint32_t process_id) {
  dbginf* info = tgt_new_target(process_id);
  if (info == nullptr) return nullptr;
  if (tgt_register_loaded_modules(info) != 0) {
    tgt_free_target(info);
    return nullptr;
  }
  return info;
}

dbginf* index_only_target() { return tgt_new_target(0); }

int32_t add_image(dbginf* info, const char* path, uint64_t load_base, int32_t* detail) {
  lmentry* module = tgt_new_module(info->state, load_base);
  if (module == nullptr) return kTgtNoMemory;
  lmntxt* chain = nullptr;
  int32_t result = tgt_register_module(info, module, path, &chain, detail);
  // The chain is not needed here and is freed on success and failure alike, while the module entry
  // is dropped only after a failure.
  free_lmntxt_chain(chain);
  if (result != 0) tgt_drop_if_listed(info->state, module);
  return result;
}

}  // namespace dbgtarget::test_target
