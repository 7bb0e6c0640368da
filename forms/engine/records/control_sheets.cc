// Control writes of single sheets: the print state (INS, BIN, AIN, RST),
// loading a sheet (LHP, LMS), unloading it (UMS, US1, US2) and feeding
// lines on the loaded sheet (LVP).
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

// Runs the sheet writes as a small state machine kept in the session. `print_mode` holds the print
// state, and the low four bits of `records.write_flags` tell which word loaded the sheet, 0
// meaning none. The print state changes only while no sheet is loaded, loading needs a state other
// than 0 and 3, and feeding lines and unloading need a loaded sheet. A refused write returns -1
// with its own status and leaves both values as they were.
constexpr uint16_t kLoadKind = 0x000F;
constexpr uint16_t kLoadedByLhp = 1;
constexpr uint16_t kLoadedByLms = 2;
constexpr uint8_t kPrinterClassFeed = 1;
constexpr uint8_t kPrinterClassPages = 3;
constexpr uint8_t kFeedManual = 3;
constexpr uint16_t kFormInsertion = 0x8000;
constexpr uint8_t kCodeSheetMode = 78;
constexpr uint8_t kCodeLinePitch = 97;
constexpr uint8_t kCodePosition = 20;

uint16_t load_kind(const Zelct* s) { return s->records.write_flags & kLoadKind; }
void set_load_kind(Zelct* s, uint16_t kind) {
  // Replaces the low four bits and keeps the rest: flags 0x0120 with kind 2 become 0x0122. The
  // kind must fit in those four bits.
  s->records.write_flags = static_cast<uint16_t>((s->records.write_flags & ~kLoadKind) | kind);
}
uint8_t printer_class(const Zelct* s) { return s->ditbl->device.prt_class; }
// The output description's feed capability (bit 0) and manual insertion.
bool feeds(const Zelct* s) { return (s->prinf->paper_feed & 0x01) != 0; }
bool inserts_by_hand(const Zelct* s) { return s->prinf->paper_feed == kFeedManual; }
bool not_printing_sheets(const Zelct* s) { return s->print_mode == 0 || s->print_mode == 3; }

}  // namespace

int32_t zqcwr301_ctmd(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr301_ctmd";
  if (load_kind(s) != 0) return control_failed(ctx, s->ctl_code == kCtlRst ? "76" : "67", 0x3090, __LINE__, kName);
  switch (s->ctl_code) {
    case kCtlIns:
      // A form without the insertion bit gets state 2 whatever the paper feed is. With the bit,
      // the feed must be exactly 3.
      if ((s->pages.form.layout_flags & kFormInsertion) == 0) s->print_mode = 2;
      else if (inserts_by_hand(s)) s->print_mode = 1;
      else return control_failed(ctx, "66", 0x4090, __LINE__, kName);
      return 0;
    case kCtlBin: s->print_mode = 4; return 0;
    case kCtlAin:
      if (printer_class(s) == kPrinterClassFeed && !feeds(s)) return control_failed(ctx, "66", 0x4090, __LINE__, kName);
      s->print_mode = 3;
      return 0;
    default: s->print_mode = 0; return 0;
  }
}

int32_t zqcwr302_ctld(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr302_ctld";
  if (not_printing_sheets(s)) return control_failed(ctx, "69", 0x3090, __LINE__, kName);
  if (load_kind(s) != 0) return control_failed(ctx, "70", 0x3090, __LINE__, kName);
  // State 1 skips the page start. The helper has already traced its failure under this routine's
  // name, so -1 is enough here.
  if (s->page_started != 0 && s->print_mode != 1 && control_page_start(ctx, s, kName) != 0) return -1;
  const bool lhp = s->ctl_code == kCtlLhp;
  const uint16_t kind = lhp ? kLoadedByLhp : kLoadedByLms;
  // This class gets no insert command: the load is only remembered, and the unload skips the page.
  if (printer_class(s) == kPrinterClassPages) {
    set_load_kind(s, kind);
    return 0;
  }
  const bool can = printer_class(s) != kPrinterClassFeed || feeds(s) || (!lhp && inserts_by_hand(s));
  if (!can) return control_failed(ctx, "66", 0x4090, __LINE__, kName);
  if (zqccm232_csins(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, kName, "zqccm232_csins");
  // Set only after the insert succeeded, so a failed load leaves no sheet marked as loaded.
  set_load_kind(s, kind);
  return 0;
}

int32_t zqcwr303_ctuld(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr303_ctuld";
  if (not_printing_sheets(s)) return control_failed(ctx, "73", 0x3090, __LINE__, kName);
  if (load_kind(s) == 0) return control_failed(ctx, "74", 0x3090, __LINE__, kName);
  // UMS ends only an LMS load; US1 and US2 end either kind.
  if (s->ctl_code == kCtlUms && load_kind(s) != kLoadedByLms) return control_failed(ctx, "75", 0x3090, __LINE__, kName);
  if (printer_class(s) == kPrinterClassPages) {
    if (s->page_started != 0 && control_page_start(ctx, s, kName) != 0) return -1;
    if (zqccm231_pgskp(ctx, s, 0) != 0) return control_step_failed(ctx, __LINE__, kName, "zqccm231_pgskp");
  } else if (zqccm233_csejc(ctx, s, 0) != 0) {
    return control_step_failed(ctx, __LINE__, kName, "zqccm233_csejc");
  }
  // Clears the whole word, not just the load kind. `print_mode` stays, so the next sheet can be
  // loaded without a new INS or BIN.
  s->records.write_flags = 0;
  return 0;
}

int32_t zqcwr304_ctlvp(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr304_ctlvp";
  if (load_kind(s) == 0) return control_failed(ctx, "72", 0x3090, __LINE__, kName);
  const bool by_hand = s->print_mode == 1;
  if (by_hand && append_value(ctx, s, kCodeSheetMode, 1) != 0) return -1;
  const int32_t lpi = printerinfo_index::code(s->printer_info, printerinfo_index::kPrtlpi);
  // Integer division: 8 lines per inch give 900, 7 give 1028. A missing or negative value falls
  // back to 1200, which is 6 lines per inch.
  const uint32_t pitch = lpi > 0 ? static_cast<uint32_t>(7200 / lpi) : 1200;
  if (append_value(ctx, s, kCodeLinePitch, static_cast<int32_t>(pitch)) != 0) return -1;
  // The command carries the new absolute position, not the distance: from 1800, three lines at
  // pitch 900 give 4500.
  s->records.line_pos += pitch * s->adv_count;
  if (append_value(ctx, s, kCodePosition, static_cast<int32_t>(s->records.line_pos)) != 0) return -1;
  if (by_hand && append_value(ctx, s, kCodeSheetMode, 0) != 0) return -1;
  if (zqccm234_stmwt(ctx, s, 1) != 0) return control_step_failed(ctx, __LINE__, kName, "zqccm234_stmwt");
  if (zqccm235_ioctl(ctx, s, kRequestPrint) != 0) return control_step_failed(ctx, __LINE__, kName, "zqccm235_ioctl");
  return 0;
}

}  // namespace formengine
