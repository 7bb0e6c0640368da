// Page control of a session: flushing the device command stream, page
// start and end, sheet insert and eject, block and page skips, the page
// selection, and the print settings of each page from their sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// Merge flags: the sources of a page's print settings.
inline constexpr uint8_t kMergePrinterInfo = 0x80;
inline constexpr uint8_t kMergeForm = 0x40;
inline constexpr uint8_t kMergeFormLeavesPaper = 0x20;
inline constexpr uint8_t kMergePageControl = 0x10;
inline constexpr uint8_t kMergeOverlays = 0x08;
inline constexpr uint8_t kMergeRequestOverrides = 0x04;
inline constexpr uint8_t kMergeApplicationTable = 0x02;
inline constexpr uint8_t kMergeUserOverrides = 0x01;

// Bits of `adv_mode` page control sets.
inline constexpr uint16_t kAdvRuledLinesPending = 0x0008;

// Whether page n is selected by a page bitmap of `size` bytes: bit
// 7 - n mod 8 of byte n / 8; a page beyond the bitmap is not selected.
bool page_selected(const uint8_t* bitmap, size_t size, uint32_t page);
// Appends a record to the command stream, flushing it first when full.
int32_t append_command(ZqErrCtx* ctx, Zelct* session, const uint8_t* record, uint32_t length);
// Appends the end-of-line record (ESC 3).
int32_t append_end_of_line(ZqErrCtx* ctx, Zelct* session);
// Appends a record of a code and its 4-byte value.
int32_t append_value(ZqErrCtx* ctx, Zelct* session, uint8_t code, int32_t value);
// Reports a deferred device error as the kept result of the call.
void report_deferred(ZqErrCtx* ctx, Ditbl* ditbl, const char* routine);

// The binding and long-edge switches follow pairs of binding edges (2
// left, 3 right, 4 top, 5 bottom; the front's, then the back's): 4/5, 5/4,
// 2/2, 3/3 set a switch; 2/3, 3/2, 4/4, 5/5 clear it; other pairs keep it.
void orientation_switch(uint8_t first, uint8_t second, uint8_t* target);

}  // namespace formengine

using formengine::Ditbl;
using formengine::Zelct;

extern "C" {
// Writes the command stream to the device and empties it; a deferred device error is reported.
int32_t zqccm234_stmwt(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Writes the command stream to the device unless the page is suppressed, and empties it.
int32_t Zqccm_StmFlush(ZqErrCtx* ctx, Zelct* session);
// Runs a device control request (`DeviceRequest`).
int32_t zqccm235_ioctl(ZqErrCtx* ctx, Zelct* session, int32_t request);
// Inserts a sheet: its side and form kind set, the device asked to load it.
int32_t zqccm232_csins(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Ejects the sheet on the device.
int32_t zqccm233_csejc(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Starts a pending page on the device: page selection, first-page marks and sheet insert.
int32_t zqccm237_pgctl(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Skips to the next page: group breaks forced, the page ended and the next one pending.
int32_t zqccm231_pgskp(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Merges the settings of a pending page (printer information, form, page control) into the device's.
int32_t Zqccm_MergeCtl(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Skips to the next block of the form, or to the next page after the last one.
int32_t Zqccm_SkipBlock(ZqErrCtx* ctx, Zelct* session, int32_t force);
// Ends the page and starts the next.
int32_t Zqccm_SkipPage(ZqErrCtx* ctx, Zelct* session);
// Takes the device call retries (interval and count) from the printer information.
void Zqccm_LogSettings(Zelct* session, Ditbl* ditbl);
// Takes the device settings of the open (page limit, page selection, ...) from the printer information.
void Zqccm_DevSettings(Zelct* session, Ditbl* ditbl);
// Takes the page settings from the printer information.
void Zqccm_PrtInfSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
// Takes the page settings the form gives (colours, fonts, ...).
void Zqccm_FormSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
// Takes the page settings of the page control record.
void Zqccm_PgctlSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
// Applies the page settings of the sources `merge_flags` names, in their order.
int32_t Zqccm_ApplySettings(ZqErrCtx* ctx, Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
// Marks the codes of the folder's glyph files (*.BMP, V-prefixed vertical) in the device's glyph maps; -1 when none.
int32_t Zqccm_GlyphScan(Ditbl* ditbl, const char* folder);
}
