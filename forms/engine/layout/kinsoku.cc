// The line-breaking character tables and the classes they give the
// entries of a rectangle field.
#include <cstring>
#include <vector>

#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/layout/char_field.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// The hanging and compressible punctuation in Shift JIS.
const char kHanging[] = "\x81\x42\x81\x41\xA1\xA4\x81\x44\x81\x43,.";
// These are 32 two-byte characters, exactly the capacity that default_kinsoku_tables passes, so a
// longer list needs a larger number there.
const char kCompressible[] =
    "\x87\x80\x87\x81\x81\x65\x81\x66\x81\x67\x81\x68\x81\x6B\x81\x6C\x81\x69\x81\x6A\x81\x73\x81\x74\x81\x6D"
    "\x81\x6E\x81\x71\x81\x72\x81\x75\x81\x76\x81\x77\x81\x78\x81\x6F\x81\x70\x81\x79\x81\x7A\x81\x41\x81\x42"
    "\x81\x43\x81\x44\x81\x49\x81\x46\x81\x47\x81\x48";

bool blank(const uint8_t* at, uint8_t length, uint8_t code_set) {
  if (length == 1) return at[0] == 0x20;
  if (length == 2 && (code_set == printplatform::kCodeUcs2Big || code_set == printplatform::kCodeUcs2Little))
    return (at[0] == 0 && at[1] == 0x20) || (at[0] == 0x20 && at[1] == 0) || (at[0] == 0x30 && at[1] == 0) ||
           (at[0] == 0 && at[1] == 0x30);
  // The wide blank is 81 40 by itself, or FF 01 81 40 as an escape.
  if (length == 2) return at[0] == 0x81 && at[1] == 0x40;
  return length == 4 && at[0] == 0xFF && at[1] == 0x01 && at[2] == 0x81 && at[3] == 0x40;
}

// A 1- or 2-byte character equals the payload of a 4-byte escape.
bool matches(const KinsokuEntry& k, const CharCtlEntry& e) {
  // Either side may carry the escape: a table entry FF 01 81 42 matches a field's plain 81 42,
  // because its last two bytes are compared, and the reverse holds too.
  if (k.len == e.len && std::memcmp(k.code, e.code, k.len) == 0) return true;
  if (k.len == 4 && k.code[0] == 0xFF && e.len <= 2) return std::memcmp(k.code + 4 - e.len, e.code, e.len) == 0;
  if (e.len == 4 && e.code[0] == 0xFF && k.len <= 2) return std::memcmp(e.code + 4 - k.len, k.code, k.len) == 0;
  return false;
}

bool in_table(const KinsokuTbl& table, const CharCtlEntry& e) {
  for (uint32_t i = 0; i < table.count; ++i)
    if (matches(table.entries[i], e)) return true;
  return false;
}

}  // namespace

// Replaces the table's contents with the characters of `text`, in order, until the text ends or
// the capacity is reached. Blanks are skipped and take no entry: the Shift JIS bytes 81 6A 20 29
// give two entries, 81 6A and 29.
void build_kinsoku_table(const Ditbl* ditbl, KinsokuTbl* table, uint32_t capacity, const uint8_t* text,
                         uint32_t length, uint8_t code_set) {
  table->count = 0;
  table->code_kind = code_set;
  if (capacity > kKinsokuCapacity) capacity = kKinsokuCapacity;
  uint8_t padded[8];
  for (uint32_t at = 0; at < length && table->count < capacity;) {
    // The character test gets a zero-padded copy of up to eight bytes, so near the end of the text
    // it sees zeros instead of memory beyond it.
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, text + at, length - at < 8 ? length - at : 8);
    uint8_t size = ExZqStrCharType(ditbl->module, reinterpret_cast<const char*>(padded), 0, nullptr, code_set) & 0x0F;
    // An unknown size counts as one byte, so the scan always moves forward and an entry never
    // exceeds four bytes.
    if (size == 0 || size > 4) size = 1;
    if (at + size > length) break;   // a character cut off at the end
    if (!blank(text + at, size, code_set)) {
      KinsokuEntry& entry = table->entries[table->count++];
      entry.len = size;
      std::memset(entry.code, 0, sizeof entry.code);
      std::memcpy(entry.code, text + at, size);
    }
    at += size;
  }
}

// Takes Shift JIS text and fills the table in the session's output code, which `code_set` has to
// describe, since the converted bytes are split into characters again by it. Without a session the
// text is used unconverted.
void build_system_kinsoku_table(Ditbl* ditbl, KinsokuTbl* table, uint32_t capacity, const char* text,
                                uint32_t length, uint8_t code_set) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  if (ditbl->session == nullptr) {
    build_kinsoku_table(ditbl, table, capacity, bytes, length, code_set);
    return;
  }
  // Each character alone: one the output code has no form for is left out.
  std::vector<uint8_t> converted;
  uint8_t padded[8];
  for (uint32_t at = 0; at < length;) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, bytes + at, length - at < 8 ? length - at : 8);
    uint8_t size = ExZqStrCharType(ditbl->module, reinterpret_cast<const char*>(padded), 0, nullptr,
                                   printplatform::kCodeShiftJis) & 0x0F;
    if (size == 0 || size > 4) size = 1;
    if (at + size > length) break;
    uint8_t out[16];
    size_t produced = 0;
    // A result longer than four bytes is left out like a failed conversion, as build_kinsoku_table
    // does not store longer characters.
    if (zqfcd_syscnvbuff(ditbl->session, bytes + at, size, out, sizeof out, &produced) == 0 && produced > 0 &&
        produced <= 4)
      converted.insert(converted.end(), out, out + produced);
    at += size;
  }
  build_kinsoku_table(ditbl, table, capacity, converted.data(), static_cast<uint32_t>(converted.size()), code_set);
}

// The capacities equal the number of characters in the two lists, 8 and 32; characters beyond them
// would be dropped without an error.
void default_kinsoku_tables(Ditbl* ditbl, uint8_t code_set) {
  KinsokuTbl* tables = ditbl->layout.kinsoku;
  build_system_kinsoku_table(ditbl, &tables[kKinsokuHanging], 8, kHanging, sizeof kHanging - 1, code_set);
  build_system_kinsoku_table(ditbl, &tables[kKinsokuCompressible], 32, kCompressible, sizeof kCompressible - 1,
                             code_set);
}

// Chooses the tables for one field, then classes every entry. A field that asks for the form's
// table gets it even when it is empty, in which case nothing matches; otherwise the general table
// applies if it has entries.
void mark_break_classes(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  const KinsokuTbl* tables = ditbl->layout.kinsoku;
  const KinsokuTbl* head = (field.rect_break & kBreakLineHead) != 0 ? &tables[kKinsokuFormHead]
                           : tables[kKinsokuHead].count > 0         ? &tables[kKinsokuHead]
                                                                    : nullptr;
  const KinsokuTbl* end = (field.rect_break & kBreakLineEnd) != 0 ? &tables[kKinsokuFormEnd]
                          : tables[kKinsokuEnd].count > 0         ? &tables[kKinsokuEnd]
                                                                  : nullptr;
  const bool hanging = (field.rect_break & kBreakHanging) != 0 || ditbl->layout.hang_all != 0;
  // Compression depends on a line-head table being in force, not just on the setting.
  const bool compress = head != nullptr && ditbl->layout.compress_allowed != 0;
  // The bits record which rules apply, whether or not a character matches: line head and hanging
  // without line end give 0x30.
  table->kinsoku_tables = static_cast<uint8_t>((head != nullptr ? 0x10 : 0) | (end != nullptr ? 0x08 : 0) |
                                               (hanging ? 0x20 : 0));
  for (uint32_t i = 0; i < table->char_count; ++i) {
    CharCtlEntry& e = table->entries[i];
    // Only the blank, line-break and word classes survive, so marking a table again does not keep
    // classes from an earlier run. A line break gets no further class, while another entry can
    // collect several.
    e.cls &= kCharBlank | kCharLineBreak | kCharWord;
    if ((e.cls & kCharLineBreak) != 0) continue;
    if (hanging && in_table(tables[kKinsokuHanging], e)) e.cls |= kCharHanging;
    if (head != nullptr && in_table(*head, e)) e.cls |= kCharNoLineHead;
    if (compress && in_table(tables[kKinsokuCompressible], e)) e.cls |= kCharCompressible;
    if (end != nullptr && in_table(*end, e)) e.cls |= kCharNoLineEnd;
  }
}

}  // namespace formengine
