#include "debugger/target/modules/module_registration.h"

#include <cstring>
#include <elf.h>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/modules/link_map.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

constexpr size_t kPathSize = 520;
constexpr uint32_t kMostDynamicEntries = 1024;


// The program's load base and the address of its r_debug (0 for none).
bool program_facts(const tgtstate* state, const char* path, uint64_t& load_base, uint64_t& debug) {
  int fd = open_image_file(path);
  Elf* image = open_image(fd);
  ImageLayout layout;
  bool known = image_layout(image, layout);
  close_image(image);
  close_image_file(fd);
  if (!known) return false;
  uint64_t entry = debuggee_aux_value(state->process_id, AT_ENTRY);
  load_base = entry - layout.entry;
  debug = 0;
  if (layout.dynamic == 0) return true;
  for (uint32_t i = 0; i < kMostDynamicEntries; ++i) {
    Elf64_Dyn dynamic;
    if (!read_value(state->memory_fd, load_base + layout.dynamic + i * sizeof dynamic, dynamic)) break;
    if (dynamic.d_tag == DT_NULL) break;
    if (dynamic.d_tag == DT_DEBUG) debug = dynamic.d_un.d_ptr;
  }
  return true;
}

// Registers one module; a module that cannot be is unlinked again.
int32_t register_one(dbginf* info, uint64_t load_base, const char* path, lmntxt** chain) {
  lmentry* module = tgt_new_module(info->state, load_base);
  if (module == nullptr) return kTgtNoMemory;
  int32_t detail = 0;
  int32_t result = tgt_register_module(info, module, path, chain, &detail);
  if (result == kTgtNoMemory) return result;
  if (result != 0) tgt_drop_if_listed(info->state, module);
  return 0;
}

}  // namespace

int32_t tgt_register_module(dbginf* info, lmentry* module, const char* path, lmntxt** chain, int32_t* detail) {
  if (path == nullptr || *path == '\0') return kModuleUnnamed;
  const char* slash = std::strrchr(path, '/');
  const char* file_name = slash == nullptr ? path : slash + 1;
  if (*file_name == '\0') return kModuleUnnamed;
  release(module->file_name);
  release(module->directory);
  module->file_name = copy_text(file_name);
  module->directory = slash == nullptr ? nullptr : copy_text(path, static_cast<size_t>(slash - path) + 1);
  if (module->file_name == nullptr || (slash != nullptr && module->directory == nullptr)) return kTgtNoMemory;
  int fd = open_image_file(path);
  if (fd < 0) {
    *detail = 22909;
    return kTgtSystemCall;
  }
  switch (int32_t indexed = tgt_add_module(info->state, module->file_name, fd, module->load_base)) {
    case 0: break;
    case kIndexDropped: *detail = 22910; return kTgtSystemCall;
    case kIndexUnreadable: *detail = 22911; return kTgtSystemCall;
    case kModuleUnnamed:
    case kIndexNoName:
    case kTgtSystemCall:
    case kTgtNoMemory: return indexed;
    default: *detail = 22912; return kTgtSystemCall;
  }
  return push_lmntxt(chain, module->file_name, module->directory, module) ? 0 : kTgtNoMemory;
}

int32_t tgt_register_loaded_modules(dbginf* info) {
  tgtstate* state = info->state;
  lmntxt* chain = nullptr;
  char path[kPathSize];
  uint64_t program_base = 0, debug = 0;
  int32_t result = 0;
  if (debuggee_program_path(state->process_id, path, sizeof path) && program_facts(state, path, program_base, debug))
    result = register_one(info, program_base, path, &chain);
  state->main_image_base = program_base;
  state->debug_address = debug;
  uint32_t count = 0;
  LinkEntry* entries = result == 0 ? tgt_link_map_entries(state, &count) : nullptr;
  if (result == 0 && entries == nullptr) result = kTgtNoMemory;
  for (uint32_t i = 0; i < count && result == 0; ++i) {
    if (tgt_link_name_path(state, entries[i].link.l_name, path, sizeof path))
      result = register_one(info, entries[i].link.l_addr, path, &chain);
  }
  release(entries);
  if (result == 0) {
    uint32_t listed = count_lmntxt(chain);
    lmntxt** array = lmntxt_array(&chain);
    if (array == nullptr) {
      result = kTgtNoMemory;
    } else {
      free_lmntxt_array(info->lmntxtpp, info->loadno);
      info->lmntxtpp = array;
      info->loadno = listed;
    }
  }
  free_lmntxt_chain(chain);
  return result;
}

}  // namespace dbgtarget
