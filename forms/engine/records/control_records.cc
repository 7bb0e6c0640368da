// The dispatcher of control writes, the printer check of the sheet words,
// and the operations that only store a setting: numbering, merge start,
// cancel, print suppression and the XLSX cell information.
#include "forms/engine/records/control_records.h"

#include <cstring>

#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/records.h"
#include "forms/engine/session/decimal_digits.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcwr011_ctwt";
constexpr int32_t kAccessImd = 1;
constexpr int32_t kFormKindContinuous = 2;
constexpr uint32_t kOptionImageWithoutForm = 0x80000000;
constexpr uint32_t kLongNameMost = 1040;
constexpr int32_t kPageFirst = 1;
constexpr int32_t kPageLast = 999;
constexpr uint16_t kCellInfoMost = kCellInfoBytes - 2;

bool blank_name(const uint8_t* name) {
  for (int i = 0; i < 8; ++i)
    if (name[i] != ' ') return false;
  return true;
}

// The form a control record names: its 8-character name, or the long form
// file name when the session was opened for long names; empty for none.
void record_form(const Zelct* s, forms::ZelpCtlRec* ctlrec, char* name, size_t room) {
  name[0] = '\0';
  if ((s->options & kOptionLongFormName) != 0 && ctlrec->extension != nullptr) {
    const char* long_name = static_cast<const char*>(ctlrec->extension);
    const size_t length = strnlen(long_name, room - 1 < kLongNameMost ? room - 1 : kLongNameMost);
    std::memcpy(name, long_name, length);
    name[length] = '\0';
    return;
  }
  const uint8_t* form = forms::control_field(*ctlrec, 10);
  if (blank_name(form)) return;
  size_t length = 8;
  while (length > 0 && form[length - 1] == ' ') --length;
  std::memcpy(name, form, length);
  name[length] = '\0';
}

bool takes_form(uint8_t code) {
  return (code >= kCtlIns && code <= kCtlLvp) || code == kCtlBlck || code == kCtlBkno ||
         (code >= kCtlGrps && code <= kCtlXcel && code != kCtlLfmt);
}

bool output_on_page(const Zelct* s) { return s->records.line_pos != 0 || s->records.dev_written != 0; }

// Before the word runs: the form of the record becomes current, or
// an image without a form drops the current one.
int32_t make_form_current(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  if (s->control.image_without_form != 0) {
    std::memset(s->current_medium, 0, kNameBuffer);
    if (output_on_page(s) && zqccm231_pgskp(ctx, s, 0) != 0)
      return control_step_failed(ctx, __LINE__, kRoutine, "zqccm231_pgskp");
    return 0;
  }
  char name[kNameBuffer];
  record_form(s, ctlrec, name, sizeof name);
  if (name[0] == '\0') return 0;
  if (zqccm203_mdchg(ctx, s, name) != 0) return control_step_failed(ctx, __LINE__, kRoutine, "zqccm203_mdchg");
  return 0;
}

// #MDL: the application's registered form of the record's name is
// removed.
int32_t delete_user_form(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  char name[kNameBuffer];
  record_form(s, ctlrec, name, sizeof name);
  if (zqccm103_umdel(ctx, s, name) != 0) return control_step_failed(ctx, __LINE__, kRoutine, "zqccm103_umdel");
  return 0;
}

void cancel(Zelct* s) {
  if (s->cancelled != 0) return;
  s->ditbl->flags |= kDitblCancel;
  s->cancelled = 1;
}

// A page number of four characters in the data code: true with the
// number, false for text that is not one.
bool page_number(Zelct* s, const ControlData& data, uint32_t offset, int32_t* number) {
  if (!data.has(offset, 4)) return false;
  uint8_t text[16] = {};
  size_t produced = 0;
  if (!control_to_system(s, data.at(offset), 4, text, sizeof text, &produced) || produced != 4) return false;
  if (!all_digits(reinterpret_cast<const char*>(text), 4)) return false;
  *number = static_cast<int32_t>(digits_value(reinterpret_cast<const char*>(text), 4));
  return true;
}

int32_t run(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  const uint8_t* argument = forms::control_field(*ctlrec, 22);
  switch (s->ctl_code) {
    case kCtlIns: case kCtlBin: case kCtlAin: case kCtlRst: return zqcwr301_ctmd(ctx, s);
    case kCtlLhp: case kCtlLms: return zqcwr302_ctld(ctx, s);
    case kCtlUms: case kCtlUs1: case kCtlUs2: return zqcwr303_ctuld(ctx, s);
    case kCtlLvp: return zqcwr304_ctlvp(ctx, s);
    case kCtlPage: return zqcwr305_ctpg(ctx, s);
    // The form value of the record is 32 bits wide: it cannot hold the
    // address of the caller's definition tables in this process, so no
    // form is registered, and saying success would leave the next write of
    // that form name failing for a reason the caller cannot see.
    case kCtlMdt: return control_failed(ctx, "26", 0x3096, __LINE__, "zqcwr011_ctwt");
    case kCtlMdl: return delete_user_form(ctx, s, ctlrec);
    case kCtlNum: s->numbering = s->adv_count; return 0;
    case kCtlStp: s->merge_start = s->adv_count; return 0;
    case kCtlPrct: return control_suppression(s);
    case kCtlCan: cancel(s); return 0;
    case kCtlBlck: return control_block_end(ctx, s);
    case kCtlBkno: return control_block_number(ctx, s);
    case kCtlCovl: return zqcwr313_ovlchg(ctx, s, ctlrec);
    case kCtlPapr: case kCtlFtyp: case kCtlSply: case kCtlCopy: case kCtlBoth: case kCtlScal: case kCtlOrgn:
    case kCtlBdir: case kCtlBwid: case kCtlLfmt:
      return control_page_setting(s, argument);
    case kCtlBkmk: return zqcwr330_bookmark(ctx, s);
    case kCtlGlin: return control_line(ctx, s);
    case kCtlGrps: return zqcwr331_grpsstart(ctx, s, ctlrec);
    case kCtlGrpb: return zqcwr332_grpsbreak(ctx, s, ctlrec);
    case kCtlUlmt: return zqcwr335_underlimit(ctx, s, argument);
    case kCtlImag: return zqcwr334_imgfile(ctx, s);
    case kCtlXcel: return control_cell_info(ctx, s);
    default: return 0;
  }
}

}  // namespace

int32_t zqcwr300_ctchk(ZqErrCtx* ctx, Zelct* s) {
  namespace key = printerinfo_index;
  const bool imd = key::code(s->printer_info, key::kPrtacs) == kAccessImd;
  const bool continuous = key::code(s->printer_info, key::kFormkind) == kFormKindContinuous;
  if (s->ctl_code >= kCtlIns && s->ctl_code <= kCtlUs2 && !(imd && continuous))
    return control_failed(ctx, "64", 0x3090, __LINE__, "zqcwr300_ctchk");
  if (s->ctl_code == kCtlCan && imd) return control_failed(ctx, "7A", 0x3090, __LINE__, "zqcwr300_ctchk");
  return 0;
}

int32_t control_suppression(Zelct* s) {
  const ControlData data(s);
  ControlState& c = s->control;
  for (uint32_t i = 0; i < 2; ++i)
    if (data.has(i, 1) && data.byte(i) <= 1) c.suppress[i] = data.byte(i);
  int32_t first = c.suppress_first != 0 ? c.suppress_first : kPageFirst;
  int32_t last = c.suppress_last != 0 ? c.suppress_last : kPageLast;
  int32_t number = 0;
  if (page_number(s, data, 24, &number) && number <= kPageLast) first = number == 0 ? kPageFirst : number;
  if (page_number(s, data, 28, &number) && number <= kPageLast) last = number == 0 ? kPageLast : number;
  if (last < first) {
    first = kPageFirst;
    last = kPageLast;
  }
  c.suppress_first = first;
  c.suppress_last = last;
  return 0;
}

// A length word above the buffer's room is refused: the record would not
// fit the cell information buffer. A record shorter than its length word
// says counts as none.
int32_t control_cell_info(ZqErrCtx* ctx, Zelct* s) {
  const ControlData data(s);
  if (!data.has(0, 2)) return 0;
  const uint16_t length = data.u16(0);
  if (length > kCellInfoMost) return control_failed(ctx, "26", 0x3095, __LINE__, "zqcwr011_ctwt");
  if (!data.has(0, length + 2u)) return 0;
  ControlOutput& out = s->ditbl->control;
  std::memcpy(out.cell_info, data.at(0), length + 2u);
  out.cell_info_present = 1;
  s->control.xlsx_flags |= 0x02;
  return 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr011_ctwt(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  // The caller's data record is the session's for this write only.
  struct Record {
    explicit Record(Zelct* session) : s(session) {
      s->control.data = static_cast<const uint8_t*>(s->data);
      s->control.length = s->record_length;
    }
    ~Record() {
      s->control.data = nullptr;
      s->control.length = 0;
    }
    Zelct* s;
  } record(s);
  if (zqcwr300_ctchk(ctx, s) != 0) return control_step_failed(ctx, __LINE__, kRoutine, "zqcwr300_ctchk");
  const bool no_form = blank_name(forms::control_field(*ctlrec, 10));
  if (s->ctl_code == kCtlUlmt && no_form) return control_failed(ctx, "22", 0x3090, __LINE__, kRoutine);
  if (s->ctl_code == kCtlImag) {
    if (no_form && (s->options & kOptionImageWithoutForm) == 0)
      return control_failed(ctx, "90", 0x0090, __LINE__, kRoutine);
    s->control.image_without_form = no_form ? 1 : 0;
  }
  if (takes_form(s->ctl_code) && make_form_current(ctx, s, ctlrec) != 0) return -1;
  if (run(ctx, s, ctlrec) != 0) return control_step_failed(ctx, __LINE__, kRoutine, kRoutine);
  return 0;
}
