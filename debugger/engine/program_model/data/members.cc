// Members of a group, the item named like a nested program and the object
// data pointer of a program.
#include <cstring>

#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/name_lookup.h"

namespace debugengine {
namespace {

constexpr uint8_t kRenames = 66;
constexpr uint8_t kIndependentLevel = 77;
constexpr uint8_t kProgramNamedItem = 22;

bool passed_by_member_walks(const uint8_t* r) {
  const uint8_t kind = dd_kind(r);
  return kind == 6 || kind == 8 || kind == 10 || kind == 240 || dd_passed_over(r);
}

bool never_a_member(uint8_t kind) {
  switch (kind) {
    case 2: case 3: case 4: case 5: case 7: case 9: case 13: case 14: case 15: case 16: case 17: case 18: case 19:
      return true;
    default: return false;
  }
}

bool named_like(const uint8_t* record, const prg_node* program) {
  return program->name != nullptr && dd_name_length(record) == program->name->length &&
         std::memcmp(dd_name(record), name_bytes(program->name), program->name->length) == 0;
}

// The first record of the program's list with the kind and the program's
// name; null at the list's end.
const uint8_t* walked_record(prg_node* program, uint8_t kind) {
  dbi_ref ref = 0;
  for (const uint8_t* at = dd_first(program, &ref); at != nullptr; at = dd_next(program, &ref))
    if (dd_kind(at) == kind && named_like(at, program)) return at;
  return nullptr;
}

// The first record of the kind named like the program that its name index
// gives for the program itself; null when the search ends, or, with
// `only_own`, meets a record of another program first.
const uint8_t* indexed_record(prg_node* program, uint8_t kind, bool only_own) {
  if (program->name == nullptr) return nullptr;
  uint16_t bucket = 0;
  const uint8_t* hit = nullptr;
  prg_node* owner = program;
  while (rec_find_data_name(program, program->name, hit, &bucket, &hit, &owner) == 0) {
    if (owner != program && only_own) return nullptr;
    if (owner == program && dd_kind(hit) == kind) return hit;
  }
  return nullptr;
}

}  // namespace

uint16_t rec_member_list(prg_node* program, dbi_ref reference, uint8_t level, uint8_t** copy) {
  *copy = nullptr;
  dbi_ref ref = reference;
  const uint8_t* at = dd_next(program, &ref);
  while (at != nullptr && passed_by_member_walks(at)) at = dd_next(program, &ref);
  if (at == nullptr) return 1;
  const uint8_t l = dd_level(at);
  if (l <= level || l == kIndependentLevel || never_a_member(dd_kind(at))) return 1;
  if (l == kRenames && level != 1) return 1;
  *copy = dd_copy(at);
  return *copy == nullptr ? kDataNoMemory : 0;
}

uint16_t rec_program_item(prg_node* program, uint8_t** copy) {
  *copy = nullptr;
  if (program->prg_kind != kNestedProgram || program->sec3_ref == 0) return 2;
  const uint8_t* found = program->sec11_ref != 0 ? indexed_record(program, kProgramNamedItem, false)
                                                 : walked_record(program, kProgramNamedItem);
  if (found == nullptr) return 1;
  *copy = dd_copy(found);
  return *copy == nullptr ? kDataNoMemory : 0;
}

uint16_t rec_object_data_item(prg_node* program, uint8_t base_kind, const uint8_t** record) {
  *record = nullptr;
  const uint8_t kind = program->prg_kind;
  if ((kind != kProgram && kind != kMethod && kind != 10) || base_kind > 2) return 1;
  if (program->sec6_ref == 0 || program->sec11_ref == 0) return 2;
  static constexpr uint8_t kPointerKinds[] = {15, 19, 21};
  *record = indexed_record(program, kPointerKinds[base_kind], true);
  return *record == nullptr ? 2 : 0;
}

}  // namespace debugengine
