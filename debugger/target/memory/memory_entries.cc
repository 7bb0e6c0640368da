// dbqraddr (symbolic to absolute), dbqrdata and dbqralte (reading and
// writing the debuggee's memory). A transfer is whole or nothing: one that
// reaches an unmapped page moves no byte and fails.
#include <cstring>

#include "debugger/target/common/names.h"
#include "debugger/target/memory/entry_checks.h"
#include "debugger/target/system/debuggee_process.h"

using namespace dbgtarget;

namespace dbgtarget {

int32_t absolute_address(dbginf* info, int32_t amode, const addrinf* address, uint64_t* absolute, int32_t* detail) {
  if (amode == 0) {
    *absolute = address->addrs;
    return 0;
  }
  addrinf converted = *address;
  if (int32_t result = dbqraddr(info, &converted, detail); result != 0) return result;
  *absolute = converted.addrs;
  return 0;
}

}  // namespace dbgtarget

extern "C" int32_t dbqraddr(dbginf* info, addrinf* address, int32_t* detail) {
  if (info == nullptr || address == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  if (address->loadname == nullptr || address->sectntype < 0 || address->sectntype >= kSectCount ||
      address->offset >= 0x80000000u)
    return kTgtBadArgument;
  const lmentry* module = nullptr;
  for (const lmentry* entry = info->state->modules; entry != nullptr && module == nullptr; entry = entry->next)
    if (same_file_name(entry->file_name, address->loadname)) module = entry;
  if (module == nullptr) return kTgtNoModule;
  const section_group& group = module->groups[address->sectntype];
  if (!group.present) {
    *detail = 20100;
    return kTgtSystemCall;
  }
  if (address->progid_name_ptr == nullptr) {
    uint64_t absolute = group.first + address->offset;
    if (absolute > group.last) return kTgtBeyondEnd;
    address->addrs = absolute;
    return kTgtOk;
  }
  for (const pgmarea* area = group.areas; area != nullptr; area = area->next) {
    if (std::strcmp(area->program_id, address->progid_name_ptr) != 0) continue;
    if (area->kind != kAreaProgram) {
      *detail = 20101;
      return kTgtSystemCall;
    }
    if (address->offset >= area->size) return kTgtBeyondEnd;
    address->addrs = area->start + address->offset;
    return kTgtOk;
  }
  return kTgtNoProgram;
}

extern "C" int32_t dbqrdata(dbginf* info, int32_t amode, addrinf* address, void* buff, uint32_t size, int32_t* detail) {
  if (!usable_debuggee(info) || address == nullptr || detail == nullptr || buff == nullptr || size == 0 ||
      !known_amode(amode))
    return kTgtBadArgument;
  uint64_t absolute = 0;
  if (int32_t result = absolute_address(info, amode, address, &absolute, detail); result != 0) return result;
  switch (read_debuggee(info->state->memory_fd, absolute, buff, size)) {
    case Transfer::done: return kTgtOk;
    case Transfer::no_process: *detail = 20500; return kTgtSystemCall;
    case Transfer::failed: break;
  }
  return kTgtReadFailed;
}

extern "C" int32_t dbqralte(dbginf* info, int32_t amode, addrinf* address, const void* buff, uint32_t size,
                            int32_t* detail) {
  if (!usable_debuggee(info) || address == nullptr || detail == nullptr || buff == nullptr || size == 0 ||
      !known_amode(amode))
    return kTgtBadArgument;
  uint64_t absolute = 0;
  if (int32_t result = absolute_address(info, amode, address, &absolute, detail); result != 0) return result;
  if (amode == 1 && address->sectntype == kSectRodata) return kTgtWriteFailed;
  if (amode == 0) {
    // The read-only data of a registered module is never written; an
    // address the index does not know is written all the same.
    addrinf where{};
    where.addrs = absolute;
    int32_t unused = 0;
    if (dbqrsect(info, &where, &unused) == 0 && where.sectntype == kSectRodata) return kTgtWriteFailed;
  }
  switch (write_debuggee(info->state->memory_fd, absolute, buff, size)) {
    case Transfer::done: return kTgtOk;
    case Transfer::no_process: *detail = 20200; return kTgtSystemCall;
    case Transfer::failed: break;
  }
  return kTgtWriteFailed;
}
