// Flushing the command stream, page start and end, sheets and skips.
#include "forms/engine/pages/page_control.h"

#include <cstring>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/xlsx_grid.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// Buffers print records in the session's command stream and moves the session from one page, sheet
// or block to the next through device requests. The stream is written out before a page set or a
// sheet eject, so that queued lines reach the device ahead of the request. Ending a page raises
// page_started; the page start acts only on that flag and lowers it once its page request has
// succeeded. A block skip moves down within the page while the form has another block or
// partition, and otherwise falls back on the page end.
constexpr uint8_t kPaperFeedManual = 3;
constexpr uint8_t kFormKindSheet = 2;
constexpr uint8_t kAdvanceWriteThenBlock = 0x40;  // high byte of the advancing mode

int32_t failed(ZqErrCtx* ctx, const char* routine, const char* step) {
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, step, 0);
  return -1;
}

int32_t request(ZqErrCtx* ctx, Zelct* session, int32_t what) {
  return zqfwr001_ioctl(ctx, session->ditbl, session->device_work, &session->work, what);
}

// Page start and page end both ask this, one to insert a sheet and the other to eject it, so the
// answer must not change between them. It holds only in print mode 0.
bool sheets_by_form(const Zelct* session) {
  return session->prinf->paper_feed != kPaperFeedManual && session->print_mode == 0 &&
         session->ditbl->device.page.form_kind == kFormKindSheet;
}

// Runs before and again inside a forced page start; the second call merely sets the same marker
// again.
void arm_first_page(Zelct* session) {
  DeviceState& device = session->ditbl->device;
  if (session->checkpoint == 0 && device.first_page_armed != 0) device.first_page_marker = 1;
}

bool partitioned(const Zelct* session) {
  return session->pages.form.present != 0 && (session->pages.form.flags & kFormPartitioned) != 0;
}

// Page end steps shared by the page skip and the block skip.
int32_t end_and_start(ZqErrCtx* ctx, Zelct* session, bool force, const char* routine) {
  if (zqccm231_pgskp(ctx, session, 1) != 0) return failed(ctx, routine, "zqccm231_pgskp");
  // Without force the new page stays unstarted: page_started is left at 1, and a later
  // zqccm237_pgctl does the start.
  if (!force) return 0;
  if (Zqccm_MergeCtl(ctx, session, 1) != 0) return failed(ctx, routine, "Zqccm_MergeCtl");
  arm_first_page(session);
  if (zqccm237_pgctl(ctx, session, 1) != 0) return failed(ctx, routine, "zqccm237_pgctl");
  return 0;
}

}  // namespace

// Tests one bit, highest bit first: page 10 is byte 1, mask 0x20. A null map or a page beyond its
// end counts as not selected.
bool page_selected(const uint8_t* bitmap, size_t size, uint32_t page) {
  const size_t byte = page / 8;
  if (bitmap == nullptr || byte >= size) return false;
  return (bitmap[byte] & (0x80u >> (page % 8))) != 0;
}

// Moves an error the device put aside into the context. An error already kept there wins, so the
// first one survives, but the deferred one is still logged. Clearing the code makes each error
// reported once.
void report_deferred(ZqErrCtx* ctx, Ditbl* ditbl, const char* routine) {
  DeviceState& device = ditbl->device;
  if (device.deferred_code == 0) return;
  if (!has_kept(ctx)) {
    ctx->kept = ZqErrSlot{};
    ctx->kept.code = device.deferred_code;
    ctx->kept.value = device.deferred_value;
    ctx->kept.text = routine;
  }
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, nullptr, device.deferred_value);
  device.deferred_code = 0;
  device.deferred_value = 0;
}

int32_t append_command(ZqErrCtx* ctx, Zelct* session, const uint8_t* record, uint32_t length) {
  CommandStream& stream = session->stream;
  // Subtracting from the capacity avoids an overflow that adding the two lengths could cause; it
  // relies on stream.length never exceeding the capacity. The flush also keeps the order when an
  // oversized record bypasses the buffer below.
  if (length > kStreamCapacity - stream.length && Zqccm_StmFlush(ctx, session) != 0) return -1;
  if (length > kStreamCapacity)
    return zqfwr000_write(ctx, session->ditbl, &session->work, record, length);
  std::memcpy(stream.bytes + stream.length, record, length);
  stream.length += length;
  stream.pending = 1;
  return 0;
}

int32_t append_value(ZqErrCtx* ctx, Zelct* session, uint8_t code, int32_t value) {
  uint8_t record[kValueRecordSize];
  encode_value_record(record, code, value);
  return append_command(ctx, session, record, kValueRecordSize);
}

int32_t append_end_of_line(ZqErrCtx* ctx, Zelct* session) {
  static constexpr uint8_t kEndOfLine[] = {kEsc, 3};
  return append_command(ctx, session, kEndOfLine, sizeof kEndOfLine);
}

}  // namespace formengine

using namespace formengine;

// Unlike Zqccm_StmFlush, this writes whatever the page suppression says, even an empty stream, and
// also collects a deferred device error. That error does not alter the result, which is the
// write's own.
extern "C" int32_t zqccm234_stmwt(ZqErrCtx* ctx, Zelct* session, int32_t) {
  CommandStream& stream = session->stream;
  const int32_t result = zqfwr000_write(ctx, session->ditbl, &session->work, stream.bytes, stream.length);
  stream.length = 0;
  report_deferred(ctx, session->ditbl, "zqccm234_stmwt");
  stream.pending = 0;
  session->output_pending = 1;
  if (result != 0) ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqccm234_stmwt", ctx, "zqfwr000_write", 0);
  return result;
}

extern "C" int32_t Zqccm_StmFlush(ZqErrCtx* ctx, Zelct* session) {
  CommandStream& stream = session->stream;
  int32_t result = 0;
  // On a suppressed page the buffered bytes are dropped and the call still succeeds. The stream is
  // emptied after a failed write too, so its records are not sent again.
  if (stream.length != 0 && session->ditbl->device.page_suppressed == 0)
    result = zqfwr000_write(ctx, session->ditbl, &session->work, stream.bytes, stream.length);
  stream.length = 0;
  session->output_pending = 1;
  return result;
}

extern "C" int32_t zqccm235_ioctl(ZqErrCtx* ctx, Zelct* session, int32_t what) { return request(ctx, session, what); }

extern "C" int32_t zqccm237_pgctl(ZqErrCtx* ctx, Zelct* session, int32_t) {
  // Makes repeated calls harmless: only the first one after a page end does the work.
  if (session->page_started != 1) return 0;
  Ditbl* ditbl = session->ditbl;
  DeviceState& device = ditbl->device;
  PageState& pages = session->pages;
  if (pages.form.present != 0) device.page.page_value = pages.form.page_value;
  // Page selection.
  if (page_selected(device.page_map, device.page_map_size, 0)) {
    // Bit 0 of the map stands for no page but switches the selection on. The counter holds the
    // pages already ended, so with a counter of 2 the page now starting is 3, tested at byte 0,
    // mask 0x10. Once the counter reaches the limit, the page is suppressed whatever its bit.
    const uint32_t next = ditbl->page_counter + 1;
    device.page_suppressed =
        ditbl->page_counter < pages.page_limit && page_selected(device.page_map, device.page_map_size, next) ? 0 : 1;
  } else {
    device.page_suppressed = 0;
  }
  if ((session->print_mode == 2 || session->print_mode == 4) && pages.form.present != 0)
    device.page.layout_bit14 = (pages.form.layout_flags & 0x4000) != 0;
  arm_first_page(session);
  if (zqccm440_xlsCellDef(ctx, session) != 0) return failed(ctx, "zqccm237_pgctl", "zqccm440_xlsCellDef");
  if (request(ctx, session, kRequestPageControl) != 0) return failed(ctx, "zqccm237_pgctl", "zqccm235_ioctl");
  pages.table_entry = 0;
  report_deferred(ctx, ditbl, "zqccm237_pgctl");
  // Lowered only here, so a start that failed above can be tried again, while a failed sheet
  // insert below leaves the page marked as started.
  session->page_started = 0;
  pages.sheet_pending = 0;
  if (sheets_by_form(session) && zqccm232_csins(ctx, session, 0) != 0)
    return failed(ctx, "zqccm237_pgctl", "zqccm232_csins");
  if (pages.form.present != 0 && pages.form.has_ruled_lines != 0) session->adv_mode |= kAdvRuledLinesPending;
  if (partitioned(session)) session->work.partition_offset = static_cast<int32_t>(session->page_base);
  return 0;
}

extern "C" int32_t zqccm231_pgskp(ZqErrCtx* ctx, Zelct* session, int32_t) {
  Ditbl* ditbl = session->ditbl;
  // Values collected for group breaks over rows of this page print on it.
  if (zqccm415_GrpsForceBreak(ctx, session) != 0) return failed(ctx, "zqccm231_pgskp", "zqccm415_GrpsForceBreak");
  // Under limits of a partitioned form hold for their page.
  if (partitioned(session)) zqccm408_UlmtSetAll(ditbl, 0, 0);
  session->adv_mode &= ~1u;
  // The end of line must join the stream before the write, so that the page's last line is closed
  // within this page.
  if (append_end_of_line(ctx, session) != 0 || zqccm234_stmwt(ctx, session, 0) != 0)
    return failed(ctx, "zqccm231_pgskp", "zqccm234_stmwt");
  // Later blocks have moved the offset down the page; the next page begins again at the base saved
  // when block 1 was left.
  if (session->block > 1) {
    session->work.partition_offset = static_cast<int32_t>(session->page_base);
    session->block = 1;
    if (append_end_of_line(ctx, session) != 0) return failed(ctx, "zqccm231_pgskp", "zqccm234_stmwt");
  }
  // Both branches leave page_started at 1, output_pending at 0 and the vertical position at 0,
  // which the next page start builds on.
  if (!sheets_by_form(session)) {
    if (request(ctx, session, kRequestPageSet) != 0) return failed(ctx, "zqccm231_pgskp", "zqccm235_ioctl");
    session->output_pending = 0;
    session->page_started = 1;
    session->vertical_position = 0;
  } else if (zqccm233_csejc(ctx, session, 0) != 0) {
    return failed(ctx, "zqccm231_pgskp", "zqccm233_csejc");
  }
  // A merged page is the sheet's: the sheet is written when it is full.
  // The page still counts as the application's page.
  if (session->pages.merging != 0 && zqcmt200_mtwrtmain(ctx, ditbl, session->device_work) < 0)
    return failed(ctx, "zqccm231_pgskp", "zqcmt200_mtwrtmain");
  // Counted only after the page has ended without error; the selection of the next page reads this
  // value plus one.
  if (session->pages.no_page_count == 0) ++ditbl->page_counter;
  ctx->page_counter = ditbl->page_counter;
  next_page_partition(session);
  return 0;
}

extern "C" int32_t zqccm233_csejc(ZqErrCtx* ctx, Zelct* session, int32_t) {
  DeviceState& device = session->ditbl->device;
  // Other advancing values keep the eject kind set earlier.
  switch (session->pages.advancing) {
    case 7: device.eject_kind = 3; break;
    case 8: device.eject_kind = 1; break;
    case 9: device.eject_kind = 2; break;
    default: break;
  }
  // The flush comes first so that buffered lines land on the sheet being ejected; if it fails, no
  // eject is requested.
  const int32_t flushed = Zqccm_StmFlush(ctx, session);
  if (flushed != 0 || request(ctx, session, kRequestSheetEject) != 0)
    return failed(ctx, "zqccm233_csejc", flushed != 0 ? "zqfwr000_write" : "zqccm235_ioctl");
  // In this mode the eject is not followed by a page set, and page_started stays as it was.
  if (session->print_mode == 1) {
    session->pages.sheet_pending = 0;
    return 0;
  }
  if (request(ctx, session, kRequestPageSet) != 0) return failed(ctx, "zqccm233_csejc", "zqccm235_ioctl");
  session->page_started = 1;
  session->output_pending = 0;
  session->vertical_position = 0;
  return 0;
}

extern "C" int32_t zqccm232_csins(ZqErrCtx* ctx, Zelct* session, int32_t) {
  DeviceState& device = session->ditbl->device;
  if (session->pages.advancing == 5) device.sheet_side = 1;
  if (session->pages.advancing == 6) device.sheet_side = 3;
  // Set before the insert request, so that the device state already carries the form kind when the
  // request is made.
  device.page.form_kind = session->print_mode == 1 ? 3 : 2;
  if (request(ctx, session, kRequestSheetInsert) != 0) return failed(ctx, "zqccm232_csins", "zqccm235_ioctl");
  if ((session->print_mode == 3 || session->print_mode == 4) && session->no_form == 0 &&
      session->pages.form.has_ruled_lines != 0)
    session->adv_mode |= kAdvRuledLinesPending;
  return 0;
}

extern "C" int32_t Zqccm_SkipPage(ZqErrCtx* ctx, Zelct* session) {
  return end_and_start(ctx, session, true, "Zqccm_SkipPage");
}

// Tries three ways in turn: the page's next partition, the form's next block, then the end of the
// page. The first two return early and leave the page open; force matters only for the third,
// where it also starts the new page.
extern "C" int32_t Zqccm_SkipBlock(ZqErrCtx* ctx, Zelct* session, int32_t force) {
  PageForm& form = session->pages.form;
  // Values collected for group breaks over rows of this block print in it.
  if (zqccm415_GrpsForceBreak(ctx, session) != 0) return failed(ctx, "Zqccm_SkipBlock", "zqccm415_GrpsForceBreak");
  if (partitioned(session)) {
    zqccm408_UlmtSetAll(session->ditbl, 0, 0);
    // The page's next partition holds the next block.
    const form_model::PMedPartition* part = session->records.cur_part;
    if (part != nullptr && part->after_block_skip != nullptr) {
      if (Zqccm_StmFlush(ctx, session) != 0) return failed(ctx, "Zqccm_SkipBlock", "zqfwr000_write");
      next_block_partition(session);
      return 0;
    }
  }
  // Block 0, the form's last block and numbers beyond the size table all go on to the page end;
  // the last test also keeps the index below within block_sizes.
  if (!partitioned(session) && session->block != 0 && session->block != session->last_block &&
      session->block <= kPageFormBlocks) {
    if (Zqccm_StmFlush(ctx, session) != 0) return failed(ctx, "Zqccm_SkipBlock", "zqfwr000_write");
    // The base must be saved before the offset grows. With an offset of 100 and sizes 40 and 10
    // for block 1, the base becomes 100, the offset 150 and the block 2.
    if (session->block == 1) session->page_base = static_cast<uint32_t>(session->work.partition_offset);
    session->work.partition_offset += static_cast<int32_t>(form.block_sizes[session->block - 1][0] +
                                                           form.block_sizes[session->block - 1][1]);
    if (append_end_of_line(ctx, session) != 0) return -1;
    ++session->block;
    session->vertical_position = 0;
    return 0;
  }
  if (end_and_start(ctx, session, force != 0, "Zqccm_SkipBlock") != 0) return -1;
  // A write-then-new-block that ends the page of a partitioned form is
  // reported as a write-then-new-page: the page-after-write switch the
  // write leaves says so. The page is ended here, once; the switch ends
  // nothing more.
  if (partitioned(session) && force == 0 && (session->adv_mode >> 8) == kAdvanceWriteThenBlock)
    session->page_after_pending = 1;
  return 0;
}
