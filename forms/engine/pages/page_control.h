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
int32_t zqccm234_stmwt(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t Zqccm_StmFlush(ZqErrCtx* ctx, Zelct* session);
int32_t zqccm235_ioctl(ZqErrCtx* ctx, Zelct* session, int32_t request);
int32_t zqccm232_csins(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t zqccm233_csejc(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t zqccm237_pgctl(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t zqccm231_pgskp(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t Zqccm_MergeCtl(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t Zqccm_SkipBlock(ZqErrCtx* ctx, Zelct* session, int32_t force);
int32_t Zqccm_SkipPage(ZqErrCtx* ctx, Zelct* session);
void Zqccm_LogSettings(Zelct* session, Ditbl* ditbl);
void Zqccm_DevSettings(Zelct* session, Ditbl* ditbl);
void Zqccm_PrtInfSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
void Zqccm_FormSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
void Zqccm_PgctlSettings(Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
int32_t Zqccm_ApplySettings(ZqErrCtx* ctx, Zelct* session, Ditbl* ditbl, uint8_t merge_flags);
int32_t Zqccm_GlyphScan(Ditbl* ditbl, const char* folder);
}
