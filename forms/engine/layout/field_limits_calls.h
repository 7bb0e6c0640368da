// The routines of the session's field lists (`field_limits.h`).
#pragma once

#include "forms/engine/layout/char_field.h"
#include "forms/engine/print_info_table.h"

namespace formengine {

// Upper-limit entries.
// Makes the list anew with its first 16 entries: 0, or -1 with none kept.
int32_t zqccm404_UlmtInit(ZqErrCtx* ctx, Ditbl* ditbl);
// The in-use entry of a 6-byte key, or with `create` a new one of values 0; null when none.
UlmtEntry* zqccm406_UlmtGetInfo(ZqErrCtx* ctx, Ditbl* ditbl, const uint8_t key[kUpperLimitKey], bool create);
// Sets the two values of one entry; null does nothing.
void zqccm407_UlmtSetInfo(UlmtEntry* entry, uint32_t first, uint32_t second);
// Sets the two values of every entry in use.
void zqccm408_UlmtSetAll(Ditbl* ditbl, uint32_t first, uint32_t second);
// Frees the entries past the first 16 and marks none in use (at a page's end).
void zqccm409_UlmtCut(Ditbl* ditbl);
// Frees every entry and empties the list.
void zqccm405_UlmtFree(Ditbl* ditbl);

// The overflow settings of the printer information, in the system code:
// the overflow and the substitute character as the file gives them
// (empty: the defaults).
struct OverflowChars {
  const uint8_t* overflow;
  uint32_t overflow_length;
  const uint8_t* substitute;
  uint32_t substitute_length;
};

// The overflow items and substitutes, their characters converted to the
// session's output code.
int32_t zqccm420_OflowInit(ZqErrCtx* ctx, Ditbl* ditbl, const OverflowChars& chars);
// The session's lists at its open: the upper-limit entries, and the
// overflow and substitute characters of the printer information's PADANK
// and PADKANJI.
int32_t open_field_lists(ZqErrCtx* ctx, Zelct* session);
// The text the printer information gives for a keyword, in `text` of
// `size` bytes (at least the keyword's answer) and zero-ended: its
// length, 0 without a table or a value.
uint32_t printer_info_text(PrintInfTbl* info, const char* keyword, char* text, size_t size);
// Makes the overflow item list, or grows it by 200 items: 0, or -1 with the old list kept.
int32_t zqccm422_OflowRealloc(ZqErrCtx* ctx, Ditbl* ditbl);
// Records the current field; `data_end` is the end of its data in the
// record (null: an item without position). Returns the item, or null.
OverflowItem* zqccm425_OflowSetItem(ZqErrCtx* ctx, Ditbl* ditbl, uint8_t* data_end);
// Flags the item of a field that overflowed and keeps the record's first
// warning (detail 0x30B0 single-line, 0x30B1 rectangle).
void overflow_flag(Ditbl* ditbl, OverflowItem* item, bool rectangle);
// The end of a record: the marks set and the pending warning turned into
// the record's result. -1 when overflows are errors.
int32_t overflow_record_end(ZqErrCtx* ctx, Ditbl* ditbl);
// Frees the overflow item list and the substitute buffer.
void overflow_free(Ditbl* ditbl);

// Makes the substitute buffer at least `size` bytes (kept when large enough): 0 or -1.
int32_t zqccm433_ReallocSubstitute(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t size);
// Fills the substitute buffer for a field of `length` bytes.
int32_t zqccm432_CreateSubstitute(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t length, bool national);

}  // namespace formengine
