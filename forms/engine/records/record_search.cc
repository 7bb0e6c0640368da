// What a record name designates in the current form: a group, a field, a
// drawing item or a reserved name; and the field kind of a field item.
#include <cstring>
#include <iterator>

#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr uint8_t kGroupRelative = 0x01;
constexpr uint8_t kGroupNoCheck = 0x20;
constexpr uint8_t kItemLayoutFlag = 0x02;
constexpr uint32_t kLineHeightBits = 0x7FFFFFFF;

struct Reserved {
  const char name[7];
  int32_t result;
  uint8_t unit;
};
constexpr Reserved kReserved[] = {
    {"@ALLF ", kClassAllFields, kUnitNone}, {"@ALLIM", kClassAllImages, 129}, {"@ALLVD", kClassAllVd, 129},
    {"@ALLGR", kClassAllGr, 129},          {"@ALLDR", kClassAllDr, 129},     {"@ALLCA", kClassAllCa, 129},
    {"@FSTPG", kClassFirstPage, kUnitNone},
};

int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* routine) {
  set_error(ctx, code, routine);
  return kClassError;
}

uint8_t group_unit(const form_model::PMedGroup* g) {
  if ((g->placement & kGroupNoCheck) != 0) return kUnitNoChecks;
  return (g->placement & kGroupRelative) != 0 ? kUnitLines : kUnitDots;
}

// Whether `part` is the group's partition or one its skips go on in.
bool in_partition_chain(const form_model::PMedPartition* first, const form_model::PMedPartition* part) {
  // Each partition names at most two more; the walk stops after a form's
  // worth of steps should the chain close on itself.
  const form_model::PMedPartition* queue[64];
  size_t count = 0;
  if (first != nullptr) queue[count++] = first;
  for (size_t i = 0; i < count; ++i) {
    if (queue[i] == part) return true;
    for (const form_model::PMedPartition* next : {queue[i]->after_page_skip, queue[i]->after_block_skip})
      if (next != nullptr && count < std::size(queue)) queue[count++] = next;
  }
  return false;
}

// A group of a partitioned form enters its partition unless, in line
// units, the current partition is one of its chain: the print position
// goes to the partition's top and the device's offset to its origin.
void take_partition(Zelct* s, form_model::PMedGroup* g) {
  RecordState& r = s->records;
  if (!partitioned_form(s)) {
    r.cur_part = g->partition;
    return;
  }
  if (r.cur_part == nullptr) s->page_base = static_cast<uint32_t>(s->work.partition_offset);
  if ((r.pos_unit & kUnitLines) != 0 && r.cur_part != nullptr && in_partition_chain(g->partition, r.cur_part)) return;
  r.cur_part = g->partition;
  r.page_part = g->partition;
  if (r.cur_part != nullptr && !fixed_partition(r.cur_part)) enter_partition(s);
}

// The group as it is written: a group lower than the form's first line
// (its line table's first entry, the line mark left out) is written as a
// copy with the first line's height, which no printer information setting
// forbids.
form_model::PMedGroup* written_group(Zelct* s, form_model::PMedGroup* g) {
  RecordState& r = s->records;
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  if (c == nullptr || c->line_table == nullptr || c->lines <= 0) return g;
  const int32_t first_line = static_cast<int32_t>(static_cast<uint32_t>(c->line_table[0]) & kLineHeightBits);
  if (g->height >= first_line) return g;
  r.raised_group = *g;
  r.raised_group.height = first_line;
  r.raised_from = g;
  return &r.raised_group;
}

void take_group(Zelct* s, form_model::PMedGroup* g) {
  RecordState& r = s->records;
  r.cur_group = written_group(s, g);
  r.field_kind = 0;
  r.pos_unit = group_layout(s) ? group_unit(g) : kUnitNone;
  take_partition(s, g);
}

constexpr int32_t kNotInForm = -100;

// A group, field or drawing item of the current form by its name.
int32_t search_form(ZqErrCtx* ctx, Zelct* s, const char* record_name) {
  RecordState& r = s->records;
  char name[9] = {};
  std::memcpy(name, record_name, 8);
  void* found = nullptr;
  if (form_model::search_name(&found, r.medium, name, 0) == 0) {
    take_group(s, static_cast<form_model::PMedGroup*>(found));
    return kClassGroup;
  }
  if (form_model::search_name(&found, r.medium, name, 1) == 1) {
    r.cur_field = static_cast<form_model::PMedItem*>(found);
    r.pos_unit = kUnitNone;
    r.group_top = 0;
    const int32_t kind = classify_field(s);
    if (kind == kClassError) set_error(ctx, result_code("24", 0x2040), "zqcwr205_stchk");
    return kind;
  }
  if (form_model::search_name(&found, r.medium, name, 2) == 2) {
    r.drawing = static_cast<form_model::PMedItem*>(found);
    r.field_kind = kClassDrawing;
    r.pos_unit = kUnitDrawing;
    return kClassDrawing;
  }
  return kNotInForm;
}

}  // namespace

int32_t classify_field(Zelct* s) {
  RecordState& r = s->records;
  const form_model::PMedItem* f = r.cur_field;
  if (f == nullptr) return kClassError;
  int32_t kind = kClassError;
  if ((f->head.flags & kItemLayoutFlag) != 0) {
    kind = kClassKind3;
  } else {
    switch (f->head.kind) {
      case form_model::kItemText: kind = (f->text.sub_kind & 0x0F) != 0 ? kClassText : kClassError; break;
      case 2: kind = kClassKind2; break;
      case form_model::kItemLayout: kind = kClassKind3; break;
      case form_model::kItemSelector1: kind = kClassIdentification; break;
      case form_model::kItemSelector2: kind = kClassProtection; break;
      case form_model::kItemSelector4: kind = kClassPostal; break;
      case form_model::kItemSelector8: kind = kClassBarcode; break;
      case form_model::kItemSelector16: kind = kClassAreaBarcode; break;
      default: break;
    }
  }
  if (kind != kClassError) r.field_kind = static_cast<uint8_t>(kind);
  return kind;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr205_stchk(ZqErrCtx* ctx, Zelct* s, const char* record_name) {
  RecordState& r = s->records;
  if ((s->print_mode == 2 || s->print_mode == 4) && r.write_flags == 0) return fail(ctx, result_code("78", 0x3090), "zqcwr205_stchk");
  char name[8];
  name_in_form_code(s, reinterpret_cast<const uint8_t*>(record_name), name);
  std::memcpy(r.record_name, name, 8);
  std::memcpy(ctx->record_name, name, 8);
  ctx->record_name[8] = '\0';
  // The form list may have let the medium go since the form was taken.
  r.medium = current_access_table(s);
  r.page_len = page_length(s);
  r.cur_group = nullptr;
  r.cur_field = nullptr;
  r.drawing = nullptr;
  // Without a current form only the reserved names are known.
  if (r.medium != nullptr) {
    const int32_t found = search_form(ctx, s, name);
    if (found != kNotInForm) return found;
  }
  for (const Reserved& reserved : kReserved) {
    if (std::memcmp(name, reserved.name, 6) != 0) continue;
    r.pos_unit = reserved.unit;
    if (reserved.result >= kClassAllImages && reserved.result <= kClassAllCa)
      r.field_kind = static_cast<uint8_t>(reserved.result);
    return reserved.result;
  }
  return fail(ctx, result_code("24", 0x2040), "PMedSchName");
}

extern "C" int32_t zqcwr204_psrch(ZqErrCtx* ctx, Zelct* s) {
  form_model::PMACSTBL* t = s->records.medium;
  if (!group_layout(s) || t == nullptr || t->group_count == 0) {
    set_error(ctx, result_code("85", 0x3090), "zqcwr204_psrch");
    return -1;
  }
  take_group(s, &t->groups[0]);
  return 0;
}
