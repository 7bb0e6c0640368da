// frmdgrp: the groups of a definition from the group directory (section 6)
// and their bodies (section 12), and the names of their members from the
// name tables (sections 7 and 8). A body shorter than its fixed part, or
// one that does not lie in section 12, has no members to give.
#include <cstring>

#include "forms/engine/formdefs/reading/definition_view.h"

namespace formdefs {
namespace {

constexpr uint8_t kGroupsKind = 3;
constexpr uint32_t kDirectoryEntry = 8;
constexpr uint32_t kGroupCountAt = 224;
constexpr uint32_t kShortestBody = 34;
constexpr uint32_t kMembersAt = 28;
constexpr uint32_t kMemberEntry = 4;
constexpr uint32_t kNameLength = 6;
constexpr int32_t kNoMore = -1;
constexpr int32_t kMissing = 0;

struct Body {
  SectionBytes bytes;  // empty when the body is unusable
  uint16_t members = 0;
};

uint16_t group_count(const DefinitionView& view) { return view.value16(kGroupCountAt) / kDirectoryEntry; }

// Directory entry `n`, or null when it does not lie in section 6.
const uint8_t* directory_entry(const DefinitionView& view, uint32_t n) {
  const SectionBytes groups = view.section(6);
  if (!groups.holds(n * kDirectoryEntry, kDirectoryEntry)) return nullptr;
  return groups.data + n * kDirectoryEntry;
}

Body body_of(const DefinitionView& view, const uint8_t* entry) {
  const SectionBytes bodies = view.section(12);
  const uint32_t at = view.units(native16(entry + kNameLength));
  uint16_t length = 0;
  if (!bodies.int16(at, 1, &length) || length < kShortestBody || !bodies.holds(at, length)) return {};
  const uint32_t members = (length - kShortestBody) / kMemberEntry + 1;
  // Members past the body's end are not its members.
  const uint32_t room = (length - kMembersAt) / kMemberEntry;
  return {{bodies.data + at, length}, static_cast<uint16_t>(members < room ? members : room)};
}

// The name of member `n`: within the name table its reference points into.
const uint8_t* member_name(const DefinitionView& view, const Body& body, uint32_t n) {
  const uint8_t* member = body.bytes.data + kMembersAt + n * kMemberEntry;
  const uint16_t reference = native16(member);
  if ((view.byte(kHeaderDirectoryFlags) & 1) != 0) {
    const SectionBytes table = view.section((native16(member + 2) & 0x8000) != 0 ? 8 : 7);
    const uint32_t at = view.units(reference);
    return table.holds(at, kNameLength) ? table.data + at : nullptr;
  }
  // A byte distance from the header: taken only when it names a place in
  // one of the name tables.
  const uint8_t* name = view.header + reference;
  for (const int number : {7, 8}) {
    const SectionBytes table = view.section(number);
    if (table.data != nullptr && name >= table.data && name + kNameLength <= table.data + table.length) return name;
  }
  return nullptr;
}

void fill_group(const DefinitionView& view, FrmdGroup& group, const uint8_t* entry, const Body& body) {
  std::memcpy(group.name, entry, kNameLength);
  group.member_count = body.members;
  const uint8_t* b = body.bytes.data;
  group.a = b[2];
  group.f = b[3];
  if ((view.byte(28) & 0x80) != 0) {
    group.b = b[4], group.c = b[5], group.d = b[6], group.e = b[7];
    group.g = native16(b + 10);
    group.h = native16(b + 8);
  }
}

int32_t next_group(const DefinitionView& view, FrmdGroup& group, uint8_t* text) {
  if (group.group_counter >= group_count(view)) return kNoMore;
  const uint8_t* entry = directory_entry(view, group.group_counter);
  if (entry == nullptr) return kNoMore;
  const Body body = body_of(view, entry);
  if (body.bytes.data == nullptr) return kNoMore;
  fill_group(view, group, entry, body);
  char key[kNameLength + 1] = {};
  std::memcpy(key, entry, kNameLength);
  frmdtext(view, 2, key, text);
  ++group.group_counter;
  group.member_counter = 0;
  return 1;
}

int32_t next_member(const DefinitionView& view, FrmdGroup& group) {
  if (group.group_counter == 0 || group.member_counter >= group.member_count) return kNoMore;
  const uint8_t* entry = directory_entry(view, group.group_counter - 1u);
  const Body body = entry == nullptr ? Body{} : body_of(view, entry);
  if (group.member_counter >= body.members) return kNoMore;
  const uint8_t* name = member_name(view, body, group.member_counter);
  if (name == nullptr) return kMissing;
  std::memcpy(group.member_name, name, kNameLength);
  ++group.member_counter;
  return 1;
}

int32_t look_up(const DefinitionView& view, const char* name, uint16_t index, char* name_out) {
  if (name == nullptr || name_out == nullptr || index == 0) return kMissing;
  for (uint32_t n = 0; n < group_count(view); ++n) {
    const uint8_t* entry = directory_entry(view, n);
    if (entry == nullptr) return kMissing;
    if (std::strncmp(reinterpret_cast<const char*>(entry), name, kNameLength) != 0) continue;
    const Body body = body_of(view, entry);
    if (index - 1u >= body.members) return kNoMore;
    const uint8_t* member = member_name(view, body, index - 1u);
    if (member == nullptr) return kMissing;
    std::memcpy(name_out, member, kNameLength);
    return 1;
  }
  return kMissing;
}

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t frmdgrp(uint8_t level, FrmdHandle* handle, uint8_t type, uint8_t* text, const char* name,
                             uint16_t index, char* name_out) {
  using namespace formdefs;
  if (!level_fits(kGroupsKind, level)) return kBadLevel;
  if (handle == nullptr || handle->definition == nullptr || handle->group == nullptr || text == nullptr) return kMissing;
  const DefinitionView view{handle->definition};
  switch (type) {
    case 1: return next_group(view, *handle->group, text);
    case 2: return next_member(view, *handle->group);
    case 3: return look_up(view, name, index, name_out);
    default: return -5;
  }
}
