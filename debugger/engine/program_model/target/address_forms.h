// The two forms in which the engine names a place in the debuggee for the
// target layer: symbolic (module, program section, offset) and absolute.
// A program-section name is a program ID followed by the section's suffix
// (".text", ".data", ".rodata", ".bss"); the library takes the program ID
// and the section type apart.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The section type of `section`'s suffix (0 ".text", 1 ".data", 2 ".rodata",
// 3 ".bss"; at least one character before it) and the program ID without
// it, a new zero-terminated string in pool 3; -1 no known suffix; 100 no
// memory.
int eng_split_section(const counted_text* section, char** program_id);
// A new counted text in `pool`: the program ID followed by the suffix of
// `type`; null when there is no memory. Another type is internal error
// 10300.
counted_text* eng_section_name(uint16_t pool, const char* program_id, int32_t type);
// Fills `location` in `pool`: the address alone (offset 0, no texts) when
// either name is null, else module and program-section texts, offset and
// address. 1, or 0 when there is no memory.
int eng_make_location(tgt_location* location, uint16_t pool, const char* module, const char* program_id,
                      int32_t type, uint32_t offset, uint64_t address);

// The library's form of a place: amode 1 with the strings kept here (freed
// with the form), or amode 0 with the absolute address.
class target_address {
 public:
  target_address() = default;
  ~target_address();
  target_address(const target_address&) = delete;
  target_address& operator=(const target_address&) = delete;

  // From names and offset when both names are present, else from the
  // address: 0; -1 the section name has no known suffix; 100 no memory.
  int build(const counted_text* module, const counted_text* section, uint32_t offset, uint64_t address);
  // build, a section name without a known suffix being internal error
  // `suffix_error`: true, or false when there is no memory.
  bool build_or_refuse(const counted_text* module, const counted_text* section, uint32_t offset, uint64_t address,
                       uint16_t suffix_error);
  int32_t amode() const { return amode_; }
  addrinf* info() { return &info_; }

 private:
  int32_t amode_ = 0;
  addrinf info_{};
  char* module_ = nullptr;
  char* program_id_ = nullptr;
};

}  // namespace debugengine
