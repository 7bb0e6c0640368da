// dbqrsect (absolute to symbolic) and dbqrsbrk (planting at an address
// given either way). The texts dbqrsect stores are the index's own: valid
// while the module stays registered.
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/memory/entry_checks.h"
#include "debugger/target/queries/section_search.h"

using namespace dbgtarget;

// The section lookup must succeed; the program lookup only refines its answer. When no program
// area holds the address, the result still names module and section, with a null program ID.
extern "C" int32_t dbqrsect(dbginf* info, addrinf* address, int32_t* detail) {
  if (info == nullptr || address == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  if (address->addrs == 0) return kTgtNoModule;
  lmentry* module = nullptr;
  int32_t section = 0;
  if (int32_t found = tgt_find_section(info->state->modules, address->addrs, &module, &section, detail); found != 0)
    return found;
  const section_group& group = module->groups[section];
  if (module->program_count > 0) {
    const char* program_id = nullptr;
    uint32_t offset = 0;
    int32_t program = tgt_find_program(group, address->addrs, &program_id, &offset, detail);
    if (program == kTgtSystemCall) return program;
    // This offset counts from the program area's start, the one further down from the section's
    // start. With the section at 0x1000 and the area at 0x1200, address 0x1234 gives 0x34 here and
    // would give 0x234 there.
    if (program == 0) {
      *address = {module->file_name, program_id, section, address->addrs, offset};
      return kTgtOk;
    }
  }
  *address = {module->file_name, nullptr, section, address->addrs, static_cast<uint32_t>(address->addrs - group.first)};
  return kTgtOk;
}

extern "C" int32_t dbqrsbrk(dbginf* info, int32_t amode, addrinf* address, int32_t* detail) {
  if (!usable_debuggee(info) || address == nullptr || detail == nullptr || !known_amode(amode)) return kTgtBadArgument;
  uint64_t target = address->addrs;
  if (amode == 1) {
    // The conversion works on a copy, so the caller's addrinf keeps what it held.
    addrinf converted = *address;
    if (int32_t result = dbqraddr(info, &converted, detail); result != 0) return result;
    target = converted.addrs;
  }
  lmentry* module = nullptr;
  int32_t section = 0;
  int32_t found = tgt_find_section(info->state->modules, target, &module, &section, detail);
  // Only a symbolic address must resolve to the text section. For an absolute one a failed lookup
  // is no error here: tgt_plant then gets a null module.
  if (amode == 1) {
    if (found != 0) return found;
    if (section != kSectText) return kTgtNotInCode;
  }
  return tgt_plant(info, target, found == 0 ? module : nullptr, detail);
}
