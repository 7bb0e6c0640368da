// Module images as the index reads them: damaged headers, section and
// symbol tables or strings past the end, huge counts. Each input is read
// once as a program module (its "$" symbols) and once as the runtime
// library (its exports); the queries then walk what was kept. A damaged
// image gives an empty index or a dropped module, never a fault.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "debugger/target/dbgtarget.h"
#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/lifecycle/target_block.h"

using namespace dbgtarget;

namespace {

constexpr uint64_t kBase = 0x7e0000000000;

void query(dbginf* info, const char* name) {
  int32_t detail = 0;
  dbqrpgid(info, name, &detail);
  dbqrobjc(info, name, &detail);
  const lmentry* module = tgt_find_module(info->state, name);
  if (module == nullptr) return;
  for (const address_range& range : module->ranges) {
    for (uint64_t address : {range.first, range.last, range.first + (range.last - range.first) / 2}) {
      addrinf where{};
      where.addrs = address;
      dbqrsect(info, &where, &detail);
    }
  }
  for (int32_t section = 0; section < kSectCount; ++section) {
    addrinf where{name, nullptr, section, 0, 0};
    dbqraddr(info, &where, &detail);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dbginf* info = tgt_new_target(0);
  if (info == nullptr) return 0;
  for (const char* name : {"libfuzzed.so", "libruncore.so"}) {
    Elf* image = open_image_bytes(data, size);
    tgt_new_module(info->state, kBase);
    tgt_index_image(info->state, name, image, kBase);
    close_image(image);
    query(info, name);
    char freed[520];
    tgt_module_freed(kBase, info->state, freed);
  }
  uint64_t found = 0;
  dbqrfadr(info, "libruncore.so", "qtrdbgfg", &found);
  tgt_free_target(info);
  return 0;
}
