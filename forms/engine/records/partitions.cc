// Groups in the partitions of a partitioned form: the partition of the
// current group, where a page or block skip leaves the print position in
// it, and the partition information the device gets before the group
// (command 110).
#include <cstring>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"

#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/records.h"

namespace formengine {

bool partitioned_form(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr && (c->form_kind & 0x80) != 0;
}

const form_model::PMedPartition* group_partition(const Zelct* s) {
  return partitioned_form(s) ? s->records.cur_part : nullptr;
}

bool fixed_partition(const form_model::PMedPartition* part) { return part != nullptr && (part->flags & 0x01) != 0; }

uint32_t partition_overflow(const form_model::PMedPartition* part) {
  return part != nullptr && part->after_block_skip != nullptr ? kPartitionFullBlock : kPartitionFull;
}

void enter_partition(Zelct* s) {
  const form_model::PMedPartition* part = group_partition(s);
  if (part == nullptr) return;
  s->work.partition_offset = static_cast<int32_t>(s->page_base) + part->origin;
  s->records.line_pos = static_cast<uint32_t>(part->top);
  s->records.part_offset = part->origin;
}

bool next_block_partition(Zelct* s) {
  RecordState& r = s->records;
  if (!partitioned_form(s) || r.cur_part == nullptr || r.cur_part->after_block_skip == nullptr) return false;
  r.cur_part = r.cur_part->after_block_skip;
  return true;
}

void next_page_partition(Zelct* s) {
  RecordState& r = s->records;
  if (!partitioned_form(s) || r.page_part == nullptr) return;
  if (r.page_part->after_page_skip != nullptr) r.page_part = r.page_part->after_page_skip;
  r.cur_part = r.page_part;
}

}  // namespace formengine

using namespace formengine;

// The 64-byte block: the record name, the partition offset, the group's
// origin (-1 when every group starts a partition of its own) and height.
extern "C" int32_t zqcdt220_PartitionInfo(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  const form_model::PMedPartition* part = group_partition(s);
  if (r.grp_reset != 0) {
    r.line_pos = 0;
    r.group_top = 0;
    const form_model::PMedPartition* after = part != nullptr && part->after_page_skip != nullptr ? part->after_page_skip : part;
    r.part_offset = after != nullptr ? after->origin : 0;
  }
  uint8_t block[64] = {};
  std::memcpy(block, r.record_name, 8);
  const int32_t top = r.grp_reset != 0 ? -1 : r.group_top;
  const int32_t height = r.cur_group != nullptr ? r.cur_group->height : 0;
  std::memcpy(block + 8, &r.part_offset, 4);
  std::memcpy(block + 12, &top, 4);
  std::memcpy(block + 16, &height, 4);
  std::vector<uint8_t> record;
  put_block_record(record, 110, block);
  if (append_command(ctx, s, record.data(), static_cast<uint32_t>(record.size())) != 0 ||
      zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, "zqcdt220_PartitionInfo", "zqccm234_stmwt");
  return 0;
}
