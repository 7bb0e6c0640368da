// Partitions of a partitioned form: the page areas of the partition list,
// their page-skip and block-skip alternatives, and the groups that write
// into each.
#include <cstring>

#include "forms/engine/form_model/definition_parts.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kPartitionHead = 44;  // group references start here

// The list entries' offsets, in order; none when an entry is shorter than
// its head or passes the definition. A form that is not partitioned, or of
// a level without the list, has none.
std::optional<std::vector<uint32_t>> partition_entries(const DefinitionView& d, uint8_t form_kind) {
  std::vector<uint32_t> out;
  auto list = d.section(616);
  if ((form_kind & 0x80) == 0 || d.h8(13) < 138 || !list) return out;
  for (uint32_t at = *list;;) {
    if (!d.has(at, 2)) return std::nullopt;
    if (d.u16(at) == 0xFFFF) return out;
    const uint16_t total = d.u16(at);
    if (total < kPartitionHead || !d.has(at, total) || out.size() == UINT16_MAX) return std::nullopt;
    out.push_back(at);
    at += total;
  }
}

// The partition of an alternative (its place in the list in 16-bit words);
// false when the place is not the start of a list entry.
bool alternative(const std::vector<uint32_t>& entries, uint32_t list, uint16_t word, PMedPartition* partitions,
                 PMedPartition** out) {
  *out = nullptr;
  if (word == 0) return true;
  const uint32_t at = list + 2u * (word & 0x7FFFu);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == at) return *out = &partitions[i], true;
  return false;
}

// The group a group number names: the first entry of the group list
// (header 160, length at 224) with that number whose name is one of the
// medium's groups.
PMedGroup* numbered_group(PMACSTBL* t, const DefinitionView& d, uint16_t number) {
  auto list = d.section(160);
  const uint32_t length = d.h16(224);
  if (!list || !d.has(*list, length)) return nullptr;
  for (uint32_t at = *list; at + 8 <= *list + length; at += 8) {
    if (d.u16(at + 6) != number) continue;
    for (uint16_t g = 0; g < t->group_count; ++g)
      if (std::memcmp(t->groups[g].name, d.at(at, 6), 6) == 0) return &t->groups[g];
  }
  return nullptr;
}

}  // namespace

std::optional<uint16_t> count_partitions(const DefinitionView& d, uint8_t form_kind) {
  auto entries = partition_entries(d, form_kind);
  if (!entries) return std::nullopt;
  // More entries than the header declares is a list past its count.
  if (entries->size() > d.h8(436)) return std::nullopt;
  return static_cast<uint16_t>(entries->size());
}

PartResult build_partitions(PMACSTBL* t, const DefinitionView& d) {
  auto entries = partition_entries(d, t->constants->form_kind);
  if (!entries || entries->size() != t->constants->partitions) return PartResult::kOutside;
  if (entries->empty()) return PartResult::kDone;
  const uint32_t list = *d.section(616);
  for (size_t i = 0; i < entries->size(); ++i) {
    const uint32_t at = (*entries)[i];
    PMedPartition& p = t->partitions[i];
    std::memcpy(p.name, d.at(at + 4, 6), 6);
    p.name[6] = p.name[7] = '\0';
    p.flags = d.u8(at + 12) & 1;
    p.top = d.s16(at + 16) * kUnitsPerTwip;
    p.limit = d.s16(at + 18) * kUnitsPerTwip;
    p.origin = d.s16(at + 20) * kUnitsPerTwip;
    p.height = d.s16(at + 22) * kUnitsPerTwip;
    if (!alternative(*entries, list, d.u16(at + 24), t->partitions, &p.after_page_skip) ||
        !alternative(*entries, list, d.u16(at + 26), t->partitions, &p.after_block_skip))
      return PartResult::kOutside;
    const uint16_t total = d.u16(at), width = d.u16(at + 2);
    const uint32_t references = width != 0 ? (total - kPartitionHead) / width : 0;
    for (uint32_t r = 0; r < references && kPartitionHead + 4 * r + 2 <= total; ++r)
      if (PMedGroup* g = numbered_group(t, d, d.u16(at + kPartitionHead + 4 * r)); g != nullptr) g->partition = &p;
  }
  return PartResult::kDone;
}

}  // namespace formengine::form_model
