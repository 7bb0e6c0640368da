// Merging of recorded pages onto sheets: the merge state of a session,
// the form's merge record it starts from, the paper size table, the cell
// layouts, the recorded page files and their play into the cells.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"
#include "forms/platform/printplatform.h"

namespace formengine {

struct Ditbl;
struct WinDevtbl;
struct PageSettings;
struct Zelct;

inline constexpr uint32_t kMergeName = 1040;
inline constexpr int32_t kMergeMargin = 2834;   // 10 mm in all, 1/7200 inch
inline constexpr int32_t kMergeGap = 5;
inline constexpr int32_t kFixedSheetWidth = 79200;
inline constexpr int32_t kFixedSheetLength = 97920;
inline constexpr uint16_t kMergeCellLimit = 64;

// `MergeState::flags`.
inline constexpr uint16_t kMergeTwoUp = 0x0004;
inline constexpr uint16_t kMergeFourUp = 0x0008;
inline constexpr uint16_t kMergeByKind = 0x0010;
inline constexpr uint16_t kMergeByForm = 0x0080;
inline constexpr uint16_t kMergeFixedSheet = 0x0200;
inline constexpr uint16_t kMergeScaledPaper = 0x0400;
inline constexpr uint16_t kMergeScaled = 0x0800;
inline constexpr uint16_t kMergeNoAspect = 0x1000;
inline constexpr uint16_t kMergeOwnSize = 0x2000;
inline constexpr uint16_t kMergeDownColumns = 0x4000;
inline constexpr uint16_t kMergeLandscape = 0x8000;

// The form's merge record: a flag byte (bit 0 by the printer's merge
// paper setting, bit 1 a grid of the form, bit 2 by paper, bit 3 the fixed
// sheet), four option bytes, and what the layouts take from the form.
struct MergeForm {
  uint8_t flag;
  uint8_t options[4];
  bool sheet_given;            // the form gives its sheet size
  int32_t area[4];             // left, top, width, height (1/7200 inch)
  uint16_t columns, rows;
  uint8_t order;               // 1 across the rows, else down the columns
  uint8_t layout_kind;         // 1 to 10, 16
  uint16_t paper;              // paper code of the form (255: its own size)
  int32_t own_length, own_width;
  uint8_t scale_percent;
  bool landscape;
};

struct MergeCell {
  int32_t left, top, right, bottom;
};

struct MergeState {
  uint16_t flags;
  uint8_t mode;                // bit 0: merging is configured for the session
  uint8_t paper_setting;       // the printer information's merge paper setting 1, 2, 3
  uint8_t page_type;
  uint16_t cells;
  uint16_t index;
  uint32_t sheets;
  uint16_t remaining;          // cells still to fill of a pending sheet
  // The sheet's printable width and length, 1/7200 inch.
  int32_t sheet_width, sheet_length;
  bool device_margins;         // the device's own unprintable margins are used
  int32_t device_margin[2];
  bool exact;                  // a 2-up sheet without the "exact" option loses a further margin
  int32_t origin[2];           // the printable area's corner on the drawing context, 1/7200 inch
  // The work block: the recorded page files and the cells.
  MemHandle work;
  char (*names)[kMergeName];
  uint16_t name_count;
  MergeCell* cell_list;
  uint16_t cell_count;
  char folder[kMergeName];     // the job's folder of the page files
  // The sheet's page settings, kept in the work block when merging is set
  // up (the first page of the sheet's); the merged write prints the sheet
  // with them.
  PageSettings* sheet_settings;
  uint8_t active;              // the pages of the job are recorded and merged
  uint8_t sheet_end;           // the job ends: the sheet is written as it is, full or not
};

}  // namespace formengine

extern "C" {
// Paper sizes in 1/7200 inch, portrait unless `landscape` is 1.
void Zqcmt_GetPaperSize(int32_t landscape, int32_t size_code, int32_t* length, int32_t* width);
// 1 merging applies, 0 not, -1 error (a grid form while merging by paper).
int32_t zqdmt101_mtptnchk(ZqErrCtx* ctx, formengine::MergeState* state, const formengine::MergeForm* form);
// The work block for the cell count and the cells of the layout.
int32_t zqdmt110_mtsetmrg(ZqErrCtx* ctx, formengine::MergeState* state, const formengine::MergeForm* form);
// Cells by paper: two (side by side or one above the other) or four on the sheet; 0.
int32_t zqdmt_MrgPaperArea(formengine::MergeState* state);
// Cells by the form's area, in the form's grid of columns and rows; 0.
int32_t zqdmt_MrgFormArea(formengine::MergeState* state, const formengine::MergeForm* form);
// One cell of the scaled page's printable size (the form's paper, a fixed or a chosen sheet); 0.
int32_t zqdmt_MrgScale(formengine::MergeState* state, const formengine::MergeForm* form);
// One cell of the printable size of the form's layout kind's paper; 0.
int32_t zqdmt_MrgLayout(formengine::MergeState* state, const formengine::MergeForm* form);
// The next recorded page's file: created new in the job's folder, only for
// its owner; null when it cannot be made.
const char* zqdmt_NextPageFile(ZqErrCtx* ctx, formengine::MergeState* state);
// Plays the recorded pages into their cells on the drawing context.
int32_t zqdmt220_mtwrt(ZqErrCtx* ctx, formengine::MergeState* state, void* dc);
// Plays the recorded page of `cell` into its cell, fitted by the merge flags: 0, or -1 ("09").
int32_t zqdmt221_mtprtwrt(ZqErrCtx* ctx, formengine::MergeState* state, void* dc, uint16_t cell);
// The merged write of the sheet on the printer device when it is full (or
// `force` is not 0, or the job's end set `sheet_end`); the page files are
// gone afterwards.
int32_t zqdmt200_mtwrtmain(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, int32_t force);
// The sheet's orientation and paper size before a merged write: landscape
// for a landscape sheet (and two pages side by side), the sheet's size
// with its margins. 0.
int32_t zqdmt_MrgWriteSet(formengine::Ditbl* ditbl);
// A page skip while merging: the page being recorded ends, the sheet is
// written as it is (the next page starts a new sheet at its first cell)
// and the page counts; 0 or -1.
int32_t zqdmt231_mtpgskp(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// The merge set-up of a page on the printer device: the pattern check and,
// when the pages merge, the page files and cells, the merge route for the
// printer's pages and the sheet's settings. 1 merging applies, 0 not, -1
// error.
int32_t zqdmt_MergeSetup(ZqErrCtx* ctx, formengine::Ditbl* ditbl);
// The end of the merge route at the device close: the page still recorded
// is closed, a sheet the session's close did not end written (not for a
// cancelled job), and the document the sheets were printed in is left to
// the printer route's end.
int32_t zqdmt_MergeFinish(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Deletes every recorded page file and empties the name list.
void zqdmt_mtdel(formengine::MergeState* state);
// Frees the work block (after deleting the files).
void zqdmt_mtfree(formengine::MergeState* state);
}
