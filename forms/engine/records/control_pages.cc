// Control writes of pages and blocks: the page end (PAGE), the block end
// (BLCK), going to a block of the page (BKNO) and the change of overlays
// (COVL).
#include <cstring>

#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"
#include "forms/engine/session/session_routines.h"

namespace formengine {
namespace {

constexpr uint16_t kOverlayMost = 16;
constexpr uint32_t kOverlaySlot = 520;
constexpr uint32_t kOverlayNameMost = 519;
// The data record holds the count in its first two bytes and the names from byte 8, one every 520
// bytes: the third name starts at 8 + 520 * 2 = 1048.
constexpr uint32_t kOverlayNamesAt = 8;

bool partitioned(const Zelct* s) { return (s->pages.form.flags & kFormPartitioned) != 0; }

// The line position and the written mark are reset only after the page skip succeeded; on failure
// they still describe the unfinished page.
int32_t end_page(ZqErrCtx* ctx, Zelct* s, const char* name) {
  if (control_page_start(ctx, s, name) != 0) return -1;
  if (zqccm231_pgskp(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, name, "zqccm231_pgskp");
  s->records.line_pos = 0;
  s->records.dev_written = 0;
  return 0;
}

}  // namespace

int32_t zqcwr305_ctpg(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr305_ctpg";
  if (s->print_mode >= 2 && s->print_mode <= 4) return control_failed(ctx, "83", 0x3090, __LINE__, kName);
  // While pages are merged onto sheets, the page end also ends the sheet
  // being filled: it is written as it is, and the next page starts a new
  // sheet. The mark holds for this page end only, so that the pages after
  // it fill their sheets again.
  MergeState& merge = s->ditbl->merge;
  // A mark that is already set is left alone, so only the call that set it clears it. The clearing
  // comes before the result is tested, so a failed page end does not leave it behind.
  const bool sheet_ends = s->pages.merging != 0 && merge.sheet_end == 0;
  if (sheet_ends) merge.sheet_end = 1;
  const int32_t ended = end_page(ctx, s, kName);
  if (sheet_ends) merge.sheet_end = 0;
  if (ended != 0) return -1;
  enter_partition(s);
  if (s->checkpoint == 0 && s->ditbl->control.bookmark.count != 0)
    return control_failed(ctx, "9S", 0x3091, __LINE__, kName);
  return 0;
}

int32_t control_block_end(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr011_ctwt";
  const bool in_partition = partitioned(s) && s->records.cur_part != nullptr;
  // With three blocks, BLCK in block 1 or 2 skips to the next block, and in block 3 it ends the
  // page just as PAGE does. A partitioned form with no current partition has nothing to end and
  // succeeds without output.
  if ((s->block == 0 || s->block == s->last_block) && !in_partition) {
    if (partitioned(s)) return 0;
    return zqcwr305_ctpg(ctx, s);
  }
  if (control_page_start(ctx, s, kName) != 0) return -1;
  if (Zqccm_SkipBlock(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, kName, "Zqccm_SkipBlock");
  s->records.line_pos = 0;
  enter_partition(s);
  return 0;
}

int32_t control_block_number(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr011_ctwt";
  const uint32_t n = s->adv_count;
  // A block that cannot be gone to, or is already current, is no error: the write succeeds and
  // changes nothing.
  if (n == 0 || s->block == 0 || n == s->block || n > s->last_block || n > kPageFormBlocks) return 0;
  if (control_page_start(ctx, s, kName) != 0) return -1;
  if (zqccm234_stmwt(ctx, s, 1) != 0) return control_step_failed(ctx, __LINE__, kName, "zqccm234_stmwt");
  int64_t offset = 0;
  // The distance from the page's base to block n is the sum of both sizes of every block before
  // it: n = 3 adds entries 0 and 1, n = 1 adds nothing.
  for (uint32_t i = 0; i + 1 < n; ++i) offset += s->pages.form.block_sizes[i][0] + s->pages.form.block_sizes[i][1];
  // In block 1 the partition offset is still the page's base, so it is saved before the next line
  // overwrites it. Jumps from later blocks, forward or back, reuse the saved base.
  if (s->block == 1) s->page_base = static_cast<uint32_t>(s->work.partition_offset);
  s->work.partition_offset = static_cast<int32_t>(s->page_base + offset);
  if (append_end_of_line(ctx, s) != 0) return -1;
  s->records.line_pos = 0;
  s->block = static_cast<uint16_t>(n);
  return 0;
}

int32_t zqcwr313_ovlchg(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  constexpr const char* kName = "zqcwr313_ovlchg";
  Ditbl* ditbl = s->ditbl;
  // The switch stays off on every failure below and for a list without a usable first name.
  ditbl->overlay_switch = 0;
  if ((s->records.line_pos != 0 || s->records.dev_written != 0) && zqccm231_pgskp(ctx, s, 0) != 0)
    return control_step_failed(ctx, __LINE__, kName, "zqccm231_pgskp");
  const ControlData data(s);
  Ovname* list = s->ovname;
  if (!data.has(0, 2)) {
    list->count = 0;
  } else {
    const uint16_t count = data.u16(0);
    if (count > kOverlayMost) return control_failed(ctx, "26", 0x3048, __LINE__, kName);
    list->count = count;
    list->slot_width = kOverlaySlot;
    // All slots are cleared, not just the first `count`, so a shorter list leaves no names of an
    // earlier one.
    for (uint16_t i = 0; i < kOverlaySlots; ++i) {
      std::memset(list->names[i], 0, kNameBuffer);
      const uint32_t at = kOverlayNamesAt + kOverlaySlot * i;
      const uint32_t length = i < count ? data.text_length(at, kOverlayNameMost) : 0;
      if (length != 0) std::memcpy(list->names[i], data.at(at), length);
    }
    char* first = list->names[0];
    size_t length = std::strlen(first);
    // An empty first name counts as blank too. Only the first name decides the switch, whatever
    // the others hold, and only it loses its trailing spaces.
    bool blank = true;
    for (size_t i = 0; i < length; ++i) blank = blank && first[i] == ' ';
    if (count > 0 && !blank) ditbl->overlay_switch = 1;
    while (length > 0 && first[length - 1] == ' ') first[--length] = '\0';
  }
  s->page_started = 1;
  store_position(ctlrec, s, true, s->records.line_pos);
  return 0;
}

}  // namespace formengine
