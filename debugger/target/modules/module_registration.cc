#include "debugger/target/modules/module_registration.h"

#include <cstring>
#include <elf.h>
#include <link.h>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

bool read_text(int fd, uint64_t address, char* text, size_t size) {
  for (size_t done = 0; done + 1 < size; ++done) {
    if (read_debuggee(fd, address + done, text + done, 1) != Transfer::done) return false;
    if (text[done] == '\0') return true;
  }
  text[size - 1] = '\0';
  return true;
}

namespace {

constexpr size_t kPathSize = 520;
constexpr uint32_t kMostDynamicEntries = 1024;
constexpr uint32_t kMostLinkMapEntries = 4096;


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
  RemoteLinkMap link{};
  uint64_t next = 0;
  if (debug != 0) read_value(state->memory_fd, debug + offsetof(r_debug, r_map), next);
  for (uint32_t walked = 0; result == 0 && next != 0 && walked < kMostLinkMapEntries; ++walked) {
    if (!read_value(state->memory_fd, next, link)) break;
    next = link.l_next;
    // The program's own entry has an empty name.
    if (link.l_name == 0 || !read_text(state->memory_fd, link.l_name, path, sizeof path) || path[0] == '\0') continue;
    result = register_one(info, link.l_addr, path, &chain);
  }
  if (result == 0) {
    uint32_t count = count_lmntxt(chain);
    lmntxt** entries = lmntxt_array(&chain);
    if (entries == nullptr) {
      result = kTgtNoMemory;
    } else {
      free_lmntxt_array(info->lmntxtpp, info->loadno);
      info->lmntxtpp = entries;
      info->loadno = count;
    }
  }
  free_lmntxt_chain(chain);
  return result;
}

}  // namespace dbgtarget
