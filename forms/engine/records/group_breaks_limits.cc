// The under-limit control write (ULMT): the lowest position the next group
// of a form with under-limit layout may reach, kept in the group's
// under-limit entry for data sequencing's fit check. The limit is the
// bottom of another group ("PT"), a line ("LN"), a position ("DT"), or
// none again ("RS").
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"
#include "forms/engine/session/decimal_digits.h"

namespace formengine {
namespace {

// Turns a two-character argument and the data record into one limit, stored under the key of the
// group named at the record's start. Each variant resolves that group first, through
// zqcwr337_GroupCheck. The limit is worked out relative to the group's partition, moved by the
// partition's origin and checked against its end, or against the page length without one. The
// entry is written only after these checks, so a refused write leaves an earlier limit standing.
constexpr const char* kName = "zqcwr335_underlimit";
constexpr uint8_t kUnderLimitLayout = 0xC8;
constexpr uint8_t kGroupRelative = 0x01;
constexpr uint32_t kFixedPartition = 0x01;

// Compares exactly two bytes, as the argument carries no terminator.
bool is(const uint8_t* argument, const char* text) { return std::memcmp(argument, text, 2) == 0; }

struct NamedGroup {
  uint8_t key[kUpperLimitKey];
  form_model::PMedGroup* group = nullptr;
  form_model::PMedPartition* partition = nullptr;
};

// The group named by the 8 characters at `offset` (blanks past the
// record).
int32_t group_at(ZqErrCtx* ctx, Zelct* s, const ControlData& data, uint32_t offset, NamedGroup* named) {
  uint8_t name[8];
  std::memset(name, ' ', sizeof name);
  // All or nothing: if the record ends inside the 8 characters, none are taken and a blank name is
  // looked up.
  if (data.has(offset, 8)) std::memcpy(name, data.at(offset), 8);
  return zqcwr337_GroupCheck(ctx, s, name, named->key, &named->group, &named->partition);
}

}  // namespace

int32_t zqcwr337_GroupCheck(ZqErrCtx* ctx, Zelct* s, const uint8_t* name, uint8_t* key, form_model::PMedGroup** group,
                            form_model::PMedPartition** partition) {
  char in_form[8];
  name_in_form_code(s, name, in_form);
  std::memcpy(key, in_form, kUpperLimitKey);
  char search[9] = {};
  std::memcpy(search, key, kUpperLimitKey);
  // Only the key's characters take part in the search, followed by two blanks, so names that
  // differ after the key lead to the same group.
  std::memset(search + kUpperLimitKey, ' ', 2);
  void* found = nullptr;
  form_model::PMACSTBL* medium = current_access_table(s);
  if (medium == nullptr || form_model::search_name(&found, medium, search, 0) != 0)
    return control_failed(ctx, "24", 0x3092, __LINE__, "zqcwr337_GroupCheck");
  *group = static_cast<form_model::PMedGroup*>(found);
  *partition = (s->pages.form.flags & kFormPartitioned) != 0 ? (*group)->partition : nullptr;
  return 0;
}

int32_t zqcwr335_underlimit(ZqErrCtx* ctx, Zelct* s, const uint8_t argument[2]) {
  const auto* form = static_cast<const form_model::PMedConst*>(s->current_form);
  // One bit of the mask is enough.
  if (form == nullptr || (form->form_kind & kUnderLimitLayout) == 0)
    return control_failed(ctx, "32", 0x3090, __LINE__, kName);
  const ControlData data(s);
  NamedGroup first;
  if (group_at(ctx, s, data, 0, &first) != 0) return -1;
  form_model::PMedPartition* partition = first.partition;
  if (is(argument, "RS")) {
    // Clearing a limit that was never set succeeds: no entry is asked for, and a missing one is
    // accepted.
    if (UlmtEntry* entry = zqccm406_UlmtGetInfo(ctx, s->ditbl, first.key, false); entry != nullptr)
      zqccm407_UlmtSetInfo(entry, 0, 0);
    return 0;
  }
  int64_t limit = 0;
  if (is(argument, "PT")) {
    NamedGroup second;
    if (group_at(ctx, s, data, 8, &second) != 0) return -1;
    if ((second.group->placement & kGroupRelative) != 0) return control_failed(ctx, "24", 0x3093, __LINE__, kName);
    // Both groups must share a partition, or both have none, because the origin added further down
    // is that of the first group's partition.
    if (partition != second.partition) return control_failed(ctx, "24", 0x3094, __LINE__, kName);
    limit = static_cast<int64_t>(second.group->start) + second.group->height;
  } else if (is(argument, "LN") || is(argument, "DT")) {
    const bool lines = is(argument, "LN");
    // Line numbers are refused in a partition with this flag, while "DT" positions are still
    // accepted there.
    if (lines && partition != nullptr && (partition->flags & kFixedPartition) != 0)
      return control_failed(ctx, "26", 0x3091, __LINE__, kName);
    uint8_t digits[32] = {};
    size_t produced = 0;
    if (!data.has(8, 6) || !control_to_system(s, data.at(8), 6, digits, sizeof digits, &produced))
      return control_failed(ctx, "26", 0x3092, __LINE__, kName);
    // Within this block `first` is an index that hides the named group. Blanks are trimmed at both
    // ends, so "  12  " reads as 12; an entirely blank number is refused.
    size_t first = 0;
    while (first < produced && digits[first] == ' ') ++first;
    while (produced > first && digits[produced - 1] == ' ') --produced;
    const char* text = reinterpret_cast<const char*>(digits + first);
    if (produced == first || !all_digits(text, produced - first))
      return control_failed(ctx, "26", 0x3092, __LINE__, kName);
    const int64_t n = digits_value(text, produced - first);
    const RecordState& r = s->records;
    // The first line's height stands for every line, and is 0 without a line table.
    const int64_t line_one = r.line_tbl != nullptr && r.line_cnt >= 1 ? r.line_tbl[1] - r.line_tbl[0] : 0;
    limit = lines ? (n - 1) * line_one : n * 5;
  } else {
    return control_failed(ctx, "26", 0x3090, __LINE__, kName);
  }
  const int64_t end = partition != nullptr ? static_cast<int64_t>(partition->origin) + partition->height
                                           : static_cast<int64_t>(page_length(s));
  // A group bottom of 1500 in a partition with origin 2000 becomes 3500 on the page.
  if (partition != nullptr) limit += partition->origin;
  // A limit exactly at the end is allowed: with origin 2000 and height 1500, 3500 passes and 3501
  // does not. The check also makes the later narrowing to 32 bits lossless for the sign.
  if (limit < 0 || limit > end) return control_failed(ctx, "26", 0x3093, __LINE__, kName);
  UlmtEntry* entry = zqccm406_UlmtGetInfo(ctx, s->ditbl, first.key, true);
  if (entry == nullptr) return control_step_failed(ctx, __LINE__, kName, "zqccm406_UlmtGetInfo");
  zqccm407_UlmtSetInfo(entry, 1, static_cast<uint32_t>(limit));
  return 0;
}

}  // namespace formengine
