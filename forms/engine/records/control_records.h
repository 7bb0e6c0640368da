// Control writes: a write whose access code is "CT" and whose control word
// changes how the following output prints (sheets, pages, blocks,
// overlays, page settings, numbering, suppression, cancel) or draws one
// free item (a line, an image). The word is looked up in the control-word
// table; the dispatcher runs the operation of its code.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Control codes of the control-word table.
enum ControlCode : uint8_t {
  kCtlIns = 1, kCtlBin = 2, kCtlAin = 3, kCtlRst = 4, kCtlLhp = 5, kCtlLms = 6, kCtlUms = 7, kCtlUs1 = 8,
  kCtlUs2 = 9, kCtlPage = 10, kCtlLvp = 11, kCtlMdt = 12, kCtlMdl = 13, kCtlNum = 16, kCtlStp = 17,
  kCtlPrct = 18, kCtlCan = 19, kCtlBlck = 20, kCtlBkno = 21, kCtlCovl = 22, kCtlXmem = 23, kCtlXinf = 24,
  kCtlXfil = 25, kCtlPapr = 64, kCtlFtyp = 65, kCtlSply = 66, kCtlCopy = 67, kCtlBoth = 68, kCtlScal = 69,
  kCtlOrgn = 70, kCtlBdir = 71, kCtlBwid = 72, kCtlChkp = 80, kCtlBkmk = 81, kCtlGlin = 82, kCtlGrps = 83,
  kCtlGrpb = 84, kCtlUlmt = 85, kCtlImag = 86, kCtlLfmt = 87, kCtlXcel = 88,
};

inline constexpr const char* kControlSource = "ZQCWRCWT";

// The data record of the current control write, every read bounded by the
// write's record length: a read past it finds nothing.
class ControlData {
 public:
  ControlData(const uint8_t* bytes, uint32_t length) : bytes_(bytes), length_(bytes != nullptr ? length : 0) {}
  explicit ControlData(const Zelct* s) : ControlData(s->control.data, s->control.length) {}
  bool present() const { return length_ != 0; }
  bool has(uint32_t offset, uint32_t size) const { return offset <= length_ && size <= length_ - offset; }
  uint32_t length() const { return length_; }
  const uint8_t* at(uint32_t offset) const { return bytes_ + offset; }
  uint8_t byte(uint32_t offset) const { return has(offset, 1) ? bytes_[offset] : 0; }
  uint16_t u16(uint32_t offset) const;
  int32_t i32(uint32_t offset) const;
  // The bytes from `offset` up to a zero byte, at most `most` and never
  // past the record.
  uint32_t text_length(uint32_t offset, uint32_t most) const;

 private:
  const uint8_t* bytes_;
  uint32_t length_;
};

// Looks the control word of a "CT" record up: the code into `ctl_code`,
// its argument into `adv_count`. CHKP makes the next data write a check
// write and answers 1; 0 for any other word; -1 with "25" or "26".
int32_t control_word_check(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec);

// A failure of a control operation: the status in the error context, the
// call-trace line under the control source, -1.
int32_t control_failed(ZqErrCtx* ctx, const char (&status)[3], uint32_t detail, int line, const char* routine);
// A failed step called by an operation: its call-trace line, -1.
int32_t control_step_failed(ZqErrCtx* ctx, int line, const char* routine, const char* step);
// Record data converted to the system code (at most `room` bytes); false
// when the conversion fails.
bool control_to_system(Zelct* s, const uint8_t* source, size_t length, uint8_t* target, size_t room, size_t* produced);
// A record's 8-byte name of a group or field in the code the form's names
// are held in: forms are read with their names in the session's data
// code, except in a UCS-2 session, whose forms keep single-byte names in
// the system code. A UCS-2 name that cannot be converted keeps its bytes
// (and names nothing).
void name_in_form_code(Zelct* s, const uint8_t* name, char out[8]);
// Merge control and page control of the page to come.
int32_t control_page_start(ZqErrCtx* ctx, Zelct* s, const char* routine);

// The operations by kind.
// Refuses sheet words off a continuous-form IMD printer ("64") and CAN on an IMD printer ("7A").
int32_t zqcwr300_ctchk(ZqErrCtx* ctx, Zelct* s);
// The sheet words INS, BIN, AIN and RST: the print mode they set.
int32_t zqcwr301_ctmd(ZqErrCtx* ctx, Zelct* s);
// The sheet load words LHP and LMS.
int32_t zqcwr302_ctld(ZqErrCtx* ctx, Zelct* s);
// The sheet unload words UMS, US1 and US2.
int32_t zqcwr303_ctuld(ZqErrCtx* ctx, Zelct* s);
// LVP: feeds a loaded sheet by `adv_count` lines at the printer's line pitch and prints.
int32_t zqcwr304_ctlvp(ZqErrCtx* ctx, Zelct* s);
// PAGE: ends the page (also the merged sheet being filled).
int32_t zqcwr305_ctpg(ZqErrCtx* ctx, Zelct* s);
// BLCK: ends the block, or the page after the last block.
int32_t control_block_end(ZqErrCtx* ctx, Zelct* s);
// BKNO: goes to block `adv_count` of the page.
int32_t control_block_number(ZqErrCtx* ctx, Zelct* s);
// COVL: changes the overlay from the next page, ending the page written on.
int32_t zqcwr313_ovlchg(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec);
// A page setting word: its value kept for the next page, a blank argument clearing it.
int32_t control_page_setting(Zelct* s, const uint8_t argument[2]);
// PRCT: the print suppression switches and the range of pages they hold for.
int32_t control_suppression(Zelct* s);
// A free line item of the record drawn on the page.
int32_t control_line(ZqErrCtx* ctx, Zelct* s);
// A free image item: the file the record names drawn on the page.
int32_t zqcwr334_imgfile(ZqErrCtx* ctx, Zelct* s);
// The XLSX cell information of the record, kept for the output.
int32_t control_cell_info(ZqErrCtx* ctx, Zelct* s);
// A PDF bookmark of the record (PDF output with bookmarks only).
int32_t zqcwr330_bookmark(ZqErrCtx* ctx, Zelct* s);
// The under limits of named groups (forms laid out with under limits only).
int32_t zqcwr335_underlimit(ZqErrCtx* ctx, Zelct* s, const uint8_t argument[2]);
// The group of an 8-character name of a record, in the data code the
// form's names are read in, found among the form's groups ("24" 0x3092
// when not); `key` gets
// the 6-character name the under-limit entry is kept by, `partition` the
// group's partition in a partitioned form (else null).
int32_t zqcwr337_GroupCheck(ZqErrCtx* ctx, Zelct* s, const uint8_t* name, uint8_t* key, form_model::PMedGroup** group,
                            form_model::PMedPartition** partition);
// Starts a group break: the form's member fields of the group's key are collected.
int32_t zqcwr331_grpsstart(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec);
// Breaks a group: the values collected for the key's members are written.
int32_t zqcwr332_grpsbreak(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec);

// Applies the control writes' page settings to the page settings of
// DITBL at a page start.
void control_apply_page_settings(Zelct* s);

}  // namespace formengine

// Runs the control write ("CT") of the record's control word: 0, or -1 with the error set.
extern "C" int32_t zqcwr011_ctwt(ZqErrCtx* ctx, formengine::Zelct* s, forms::ZelpCtlRec* ctlrec);
