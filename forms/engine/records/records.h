// The data writes of a session: a record found by its name in the current
// form, positioned on lines, blocks and pages, and written field by field;
// the common checks of requests, forms and data.
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/engine/records/line_table.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Advancing modes of `adv_mode`'s high byte.
inline constexpr uint8_t kAdvToLine = 0x01;
inline constexpr uint8_t kAdvToDot = 0x02;
inline constexpr uint8_t kAdvWriteThenLines = 0x04;
inline constexpr uint8_t kAdvLinesThenWrite = 0x08;
inline constexpr uint8_t kAdvWriteThenPage = 0x10;
inline constexpr uint8_t kAdvPageThenWrite = 0x20;
inline constexpr uint8_t kAdvWriteThenBlock = 0x40;
inline constexpr uint8_t kAdvBlockThenWrite = 0x80;
// Low-byte bits.
inline constexpr uint16_t kAdvOutputPending = 0x0002;
inline constexpr uint16_t kAdvDown = 0x0080;

// Result flags of the line decision.
inline constexpr int32_t kLineFlush = 1;
inline constexpr int32_t kLineMove = 2;
inline constexpr int32_t kLineNewPage = 4;

// Error codes of the positioning.
inline constexpr uint32_t kAboveTop = 0x00B03631;       // "61"
inline constexpr uint32_t kBeyondPage = 0x00B03632;     // "62"
inline constexpr uint32_t kBeyondBlock = 0x00B03635;    // "65"
inline constexpr uint32_t kNoUpwardMove = 0x30903739;   // "79"
inline constexpr uint32_t kNoUnit = 0x30903834;         // "84"
inline constexpr uint32_t kNoGroupLayout = 0x30903835;  // "85"
inline constexpr uint32_t kSheetAdvance = 0x30903833;   // "83"
inline constexpr uint32_t kFitFailed = 0x30904930;      // "I0"
inline constexpr uint32_t kPartitionFull = 0x30B03642;  // "6B"
inline constexpr uint32_t kPartitionFullBlock = 0x30B03643;  // "6C"

// The write's advancing mode (the high byte of `adv_mode`).
inline uint8_t advancing(const Zelct* s) { return static_cast<uint8_t>(s->adv_mode >> 8); }
// Whether the current form lays out groups (form kind bits 0x48).
bool group_layout(const Zelct* s);
// The usable length of the page: the paper's, else the form's line cycle.
int32_t page_length(const Zelct* s);
// The current form's line table as the session keeps it.
LineTable lines_of(const Zelct* s);

// Whether the current form is partitioned (bit 7 of its form kind).
bool partitioned_form(const Zelct* s);
// The partition of the current group in a partitioned form (else null).
const form_model::PMedPartition* group_partition(const Zelct* s);
// Whether the partition is fixed (bit 0 of its flags).
bool fixed_partition(const form_model::PMedPartition* part);
// The overflow code of a group that does not fit the partition ("6C" with
// a block-skip alternative, "6B" without).
uint32_t partition_overflow(const form_model::PMedPartition* part);
// A page or block skip in a partitioned form: the print position at the
// top of the group's partition, the device's offset at its origin.
void enter_partition(Zelct* s);
// The page's partitions: a block skip steps on to the current partition's
// block-skip alternative, on the same page (false when it has none); the
// end of a page goes back to the partition the page's partitions were
// reached from and on to its page-skip alternative, where the next page
// begins.
// A block skip: on to the block-skip alternative; false when there is none.
bool next_block_partition(Zelct* s);
// At a page's end: back to the page's partition and on to its page-skip alternative.
void next_page_partition(Zelct* s);

// The access table of the current form (null without one, or when the
// form list holds something else).
form_model::PMACSTBL* current_access_table(Zelct* s);
// The current form's lines and blocks, taken when a form becomes current;
// -1 when the lines cannot be kept.
int32_t take_form_lines(ZqErrCtx* ctx, Zelct* s);
// The emphasis of one field by its own code, when the form and the device
// draw emphasis; 0 when there is none to draw.
int32_t write_field_emphasis(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem* item);
// Whether print suppression leaves the item out (the item class test of
// forms with body layouts).
bool item_suppressed(const Zelct* s, const form_model::PMedItemHead& item);
// The length of the print-control area that ends each text field's data
// (8, 5, 3 or 0) by the current form's print code.
int control_area_size(const Zelct* s);
// Reads the area at the end of a field's `data` into the session's field
// marks (`fld_mark`, `fld_fill`, `fld_line`, `fld_line_ext`, `fld_style`;
// a suppression mark "X" makes `fld_mark` 1, not printed) and returns the
// data before it; without an area, or with data shorter than the area,
// the marks are cleared and the data is returned whole.
std::string_view take_control_area(Zelct* s, std::string_view data);
// Frees what the data writes keep (at close).
void release_records(Zelct* s);
// The field kind of the current field item (-1: refused).
int32_t classify_field(Zelct* s);
// Skips a page and starts the next, the print position at its top.
int32_t next_page(ZqErrCtx* ctx, Zelct* s, const char* routine);
// A character-grid printer: printer class 3 without the graphic bit.
bool character_grid(const Zelct* s);
// Figures and images are not drawn on a character-grid printer, nor in
// print states 1 and 2.
bool drawing_skipped(const Zelct* s);
// The whole medium's ruled lines when a page start left them pending.
int32_t pending_ruled_lines(ZqErrCtx* ctx, Zelct* s, const char* routine);
// A failed step: its call-trace line, -1.
int32_t step_failed(ZqErrCtx* ctx, const char* source, int line, const char* routine, const char* step);

}  // namespace formengine

extern "C" {
// Writes a record by its name: finds it, checks its fit, starts the page, writes it.
int32_t zqcwr010_stdwt(ZqErrCtx* ctx, formengine::Zelct* s, const char* record_name);
// Finds the named record in the current form or among the reserved names; its class, or -1.
int32_t zqcwr205_stchk(ZqErrCtx* ctx, formengine::Zelct* s, const char* record_name);
// Takes the first group of a group-layout form as the current group.
int32_t zqcwr204_psrch(ZqErrCtx* ctx, formengine::Zelct* s);
// Ends a write: the pending output goes to the stream and the device prints it.
int32_t zqcwr207_dtwt(ZqErrCtx* ctx, formengine::Zelct* s);
// Loads a sheet (a page printer: starts the pending page instead).
int32_t zqcwr021_ainld(ZqErrCtx* ctx, formengine::Zelct* s);
// Ejects the sheet (a page printer: starts a pending page, then skips to the next).
int32_t zqcwr022_ainej(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the current group: places it, draws its figures and emphasis, writes its fields.
int32_t zqcdt101_grp(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the current field of the given class at its line and column, with its bar code.
int32_t zqcdt102_fld(ZqErrCtx* ctx, formengine::Zelct* s, int32_t kind);
// Writes every text and bar code field of a form without group layout.
int32_t zqcdt100_all(ZqErrCtx* ctx, formengine::Zelct* s);
// Decides how to reach a field's line: flush, move (`out` the lines) or new page flags, or -1.
int32_t zqcdt120_line(ZqErrCtx* ctx, formengine::Zelct* s, int32_t field_pos, int32_t* out);
// Moves the print position `delta` dots from the current line; `mode` 1 places a field's top.
int32_t zqcdt130_lndotpos(ZqErrCtx* ctx, formengine::Zelct* s, int32_t delta, int32_t mode);
// Appends the horizontal position of column `x` (grid columns on a character-grid printer).
int32_t zqcdt131_colum(formengine::Zelct* s, int32_t x, int32_t pitch);
// Checks that the current group fits the page, its block or its partition; 0, or -1.
int32_t zqcdt020_ftdotchk(ZqErrCtx* ctx, formengine::Zelct* s);
// Takes the current group's limit (`limit_set`) from its ULMT entry, when it has one.
int32_t zqcdt200_SetUnderLimit(ZqErrCtx* ctx, formengine::Zelct* s);
// Sends the current group's partition block (name, offset, origin, height) to the device.
int32_t zqcdt220_PartitionInfo(ZqErrCtx* ctx, formengine::Zelct* s);
// Kind 1 checks a request against the session's state and marks it; kind 3 marks a data write.
int32_t zqccm201_chk(ZqErrCtx* ctx, formengine::Zelct* s, int32_t kind);
// Makes the named medium current, ending the page of the previous one first.
int32_t zqccm203_mdchg(ZqErrCtx* ctx, formengine::Zelct* s, const char* name);
// Ruled lines and boxes: of the whole medium (1: nothing drawn on this
// device), of the current group (`lines` 0 its box fills, 1 its lines and
// outlines).
int32_t zqcwr100_otksn(ZqErrCtx* ctx, formengine::Zelct* s);
// Draws the whole medium's box fills, then its lines.
int32_t zqcwr101_mkvdi(ZqErrCtx* ctx, formengine::Zelct* s);
// Draws the current group's fills, its fields' emphasis, then its lines and outlines.
int32_t zqcwr110_fpksn(ZqErrCtx* ctx, formengine::Zelct* s);
// Draws the current group's box fills (`lines` 0) or its lines and outlines (1).
int32_t zqcwr111_fpvdi(ZqErrCtx* ctx, formengine::Zelct* s, int32_t lines);
// Field emphasis: the shade boxes of a field's two-character code; a field
// whose area is outside the page gets none and the write goes on. The
// area (x1, y1, x2, y2) of a field in dot-unit forms and on the current
// line: 0, or the code that refuses it.
int32_t zqcwr400_WriteFldEps(ZqErrCtx* ctx, formengine::Zelct* s, const formengine::form_model::PMedItem* item,
                             const char* code);
// The emphasis area of a field in a dot-unit form: 0, or the code that refuses it.
uint32_t zqcwr401_EpsPosition(formengine::Zelct* s, const formengine::form_model::PMedItem* item, int32_t area[4]);
// The emphasis area of a field on the current line: 0, or the code that refuses it.
uint32_t zqcwr402_EpsLinePosition(formengine::Zelct* s, const formengine::form_model::PMedItem* item, int32_t area[4]);
// The emphasis pass over the current group's fields that carry an
// emphasis code (members of a group break get theirs with their merged
// value).
int32_t zqcdt150_PmdFieldEmphasis(ZqErrCtx* ctx, formengine::Zelct* s);
// Image items: the check before one (1: not drawn on this device), the
// item itself, and its write in a drawing-item or group write.
int32_t zqcvd106_vdseq(ZqErrCtx* ctx, formengine::Zelct* s);
// Draws one image item from its file; an item with its picture in the record is left out.
int32_t zqcvd012_onevd(ZqErrCtx* ctx, formengine::Zelct* s, const formengine::form_model::PMedItem* item);
// Writes an image item of a drawing-item or group write, under the media lock.
int32_t zqcvd000_vdwrt(ZqErrCtx* ctx, formengine::Zelct* s, const formengine::form_model::PMedItem* item);
}
