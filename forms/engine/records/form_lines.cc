// What the data writes take from a form when it becomes current: its line
// table as cumulative tops, its page length and its blocks.
#include <cstdint>
#include <cstring>

#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/position_tables.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/repeated_values.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/pending_parts.h"

namespace formengine {
namespace {

// Clears the top bit of a line table entry, so only the low 31 bits count as its height.
constexpr uint32_t kHeightMask = 0x7FFFFFFF;

// The handle owns the storage that line_tbl points into, so both are cleared together; a second
// call finds null and frees nothing.
void free_lines(RecordState& r) {
  if (r.line_handle != nullptr) ExZqMemSpdel(r.line_handle);
  r.line_handle = nullptr;
  r.line_tbl = nullptr;
  r.line_cnt = 0;
  r.page_len = 0;
}

}  // namespace

// Gives null unless the entry found carries a medium whose first eight bytes are the eye catcher,
// so callers need only a null test before using the table.
form_model::PMACSTBL* current_access_table(Zelct* s) {
  if (s->medt == nullptr || s->current_form == nullptr) return nullptr;
  MedtEntry* entry = medium_loader().find(s->medt, s->current_medium);
  auto* t = entry != nullptr ? static_cast<form_model::PMACSTBL*>(entry->medium) : nullptr;
  return t != nullptr && std::memcmp(t->eye_catcher, "PMACSTBL", 8) == 0 ? t : nullptr;
}

namespace {

void take_blocks(Zelct* s, const form_model::PMedConst* c) {
  PageForm& form = s->pages.form;
  // Sizes left by an earlier form would otherwise remain in the entries this form does not fill.
  std::memset(form.block_sizes, 0, sizeof form.block_sizes);
  // A form with a single block counts as having none: block_count 1 gives count 0, so block and
  // last_block both become 0, while 3 gives block 1 and last_block 3.
  const uint16_t count = c->blocks != nullptr && c->block_count > 1 ? c->block_count : 0;
  for (uint16_t i = 0; i < count && i < kPageFormBlocks; ++i) {
    form.block_sizes[i][0] = static_cast<uint32_t>(c->blocks[i].lengths[0]);
    form.block_sizes[i][1] = static_cast<uint32_t>(c->blocks[i].lengths[1]);
  }
  s->last_block = count < kPageFormBlocks ? count : kPageFormBlocks;
  s->block = count != 0 ? 1 : 0;
}

}  // namespace

int32_t page_length(const Zelct* s) {
  const PageSettings& page = s->ditbl->device.page;
  // The range test comes before the cast, which would otherwise turn 0x109 into paper size 9.
  const PaperSize paper = page.paper_size <= 0xFF ? paper_size(static_cast<uint8_t>(page.paper_size)) : PaperSize{};
  const int32_t length = page.print_format == 2 ? paper.width : paper.height;
  if (length > 0) return length;
  // With no usable paper length, the last cumulative top serves, which is the sum of all line
  // heights; without a line table the length is 0.
  return s->records.line_tbl != nullptr ? s->records.line_tbl[s->records.line_cnt] : 0;
}

bool group_layout(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr && (c->form_kind & 0x48) != 0;
}

// The view borrows the table, so it must not outlive the next take_form_lines or release_records.
// The tops hold count + 1 entries.
LineTable lines_of(const Zelct* s) {
  const RecordState& r = s->records;
  LineTable t;
  t.tops = r.line_tbl;
  t.count = r.line_cnt;
  return t;
}

int32_t take_form_lines(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  free_lines(r);
  release_repeated_values(r);
  // Group nodes name the groups of the medium they were started on.
  if (current_access_table(s) != r.medium) {
    release_group_nodes(s);
    // The partition of the last group belongs to the medium left.
    r.cur_part = nullptr;
    r.page_part = nullptr;
  }
  r.medium = current_access_table(s);
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  if (c == nullptr) return 0;
  s->pages.form.has_ruled_lines = r.medium != nullptr && r.medium->figure_count > 0 ? 1 : 0;
  take_blocks(s, c);
  const int32_t lines = c->lines > 0 && c->line_table != nullptr ? c->lines : 0;
  if (lines == 0) return 0;
  int32_t* tops = nullptr;
  // The extra entry holds the bottom of the last line, so line i spans tops[i] to tops[i + 1].
  printplatform::ZqSpgetList list[] = {{&tops, static_cast<uint32_t>((lines + 1) * sizeof(int32_t))},
                                       {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  r.line_handle = allocate_block(list, &error, "records_line_table");
  if (r.line_handle == nullptr) {
    set_error(ctx, result_code("21", 0x00B0), "ExZqMemSpget", error);
    return -1;
  }
  int64_t sum = 0;
  tops[0] = 0;
  for (int32_t i = 0; i < lines; ++i) {
    // Entries 100 and 0x80000032 give tops 0, 100, 150. The 64-bit sum cannot wrap before the
    // clamp, so the tops never decrease.
    sum += static_cast<uint32_t>(c->line_table[i]) & kHeightMask;
    tops[i + 1] = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  }
  // Set only once the tops are filled; the early returns above leave an empty table.
  r.line_tbl = tops;
  r.line_cnt = lines;
  return 0;
}

void release_records(Zelct* s) {
  free_lines(s->records);
  release_repeated_values(s->records);
  release_group_nodes(s);
  s->records.medium = nullptr;
}

int32_t step_failed(ZqErrCtx* ctx, const char* source, int line, const char* routine, const char* step) {
  ZqLogEnt_CallTrace(ctx->log, source, line, routine, ctx, step, 0);
  return -1;
}

// If the skip fails, the line position and write flags stay as they were. Otherwise both are
// updated before the pending ruled lines are handled, whose result is returned.
int32_t next_page(ZqErrCtx* ctx, Zelct* s, const char* routine) {
  if (Zqccm_SkipPage(ctx, s) != 0) return step_failed(ctx, __FILE__, __LINE__, routine, "Zqccm_SkipPage");
  s->records.line_pos = 0;
  s->records.write_flags |= kWritePageWritten;
  return pending_ruled_lines(ctx, s, routine);
}

}  // namespace formengine
