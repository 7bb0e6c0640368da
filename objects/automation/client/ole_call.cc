/*
 * Gives the OLE calls their text settings, their memory and options through the PCB's vector, and
 * the moves of text between items and UTF-16. A TextMode decides the path: ANSI first, then
 * national text as two-byte units in the mode's byte order, else UTF-8. Text comes in through
 * program_text_to_utf16 and goes out through utf16_to_item, which cuts it to the item's length and
 * has pad_item fill the rest. Trimming and padding take the national space from one function, so
 * they agree on it.
 */
#include "objects/automation/client/ole_call.h"

#include <algorithm>
#include <cstring>

#include "platform/os/codepages/code_page.h"

namespace automation {

TextMode text_mode_of(const PROGRAM_CONTROL_AREA* area) {
  TextMode mode;
  mode.ansi = (area->code_set & 0x1F) == CODE_SET_ANSI;
  mode.narrow_national_space = (area->national_flags & PCA_NATIONAL_SPACE_NARROW) != 0;
  mode.big_endian = (area->national_flags & PCA_NATIONAL_BIG_ENDIAN) != 0;
  return mode;
}

TextMode text_mode_of(const CONVERSION_REQUEST& request) {
  return TextMode{request.code_set == OLE_CODE_SET_ANSI, request.narrow_national_space == 1, request.big_endian == 1};
}

const uint8_t* name_pool_of(const PROGRAM_CONTROL_AREA* area) {
  return static_cast<const uint8_t*>(area->file_descriptor_base);
}

// The abort keeps this from coming back even if the vector routine does, so callers can go on as
// if the bad state were ruled out.
void end_run(PCB* pcb, uint32_t code) {
  pcb->vector.QTR1ABND(pcb, 0, static_cast<int32_t>(code));
  std::abort();
}

// Null means failure only: a size of 0 asks for one byte, and a size past 32 bits is refused
// before the cast could shorten it.
void* thread_memory(RCB* rcb, size_t size) {
  if (size > UINT32_MAX) return nullptr;
  void* block = nullptr;
  if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block,
                                static_cast<uint32_t>(std::max<size_t>(size, 1))) != 0) {
    return nullptr;
  }
  return block;
}

void free_thread_memory(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

// A reported length above room is cut to room; zero or a negative one gives an empty string.
std::string option_value(PCB* pcb, const char* name, int32_t room) {
  std::string value(static_cast<size_t>(room), '\0');
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, value.data(), static_cast<int32_t>(std::strlen(name)),
                                        room, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  value.resize(length > 0 ? static_cast<size_t>(std::min(length, room)) : 0);
  return value;
}

namespace {

// The two bytes of the national space in the data's order.
void national_space(const TextMode& mode, uint8_t space[2]) {
  if (mode.ansi) {
    space[0] = 0x81;
    space[1] = 0x40;
    return;
  }
  char16_t unit = mode.narrow_national_space ? u' ' : u'\u3000';
  // U+3000 is stored as 30 00 in big-endian data and as 00 30 otherwise.
  space[mode.big_endian ? 0 : 1] = static_cast<uint8_t>(unit >> 8);
  space[mode.big_endian ? 1 : 0] = static_cast<uint8_t>(unit & 0xFF);
}

}  // namespace

std::string_view without_trailing_spaces(std::string_view text, bool national, const TextMode& mode) {
  if (!national) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }
  uint8_t space[2];
  national_space(mode, space);
  // Only whole two-byte units are compared and kept, so 7 bytes give at most 6.
  size_t length = text.size() & ~size_t{1};
  while (length >= 2 && static_cast<uint8_t>(text[length - 2]) == space[0] &&
         static_cast<uint8_t>(text[length - 1]) == space[1]) {
    length -= 2;
  }
  return text.substr(0, length);
}

// False means text that can't be converted, and leaves wide as it was. In ANSI mode national text
// takes the same path as other text.
bool program_text_to_utf16(std::string_view text, bool national, const TextMode& mode, std::u16string& wide) {
  if (mode.ansi) {
    auto converted = platform::os::ansi_to_utf16(text);
    if (!converted) return false;
    wide = std::move(*converted);
  } else if (national) {
    wide = platform::os::utf16_from_bytes(text, mode.big_endian);
  } else {
    auto converted = platform::os::utf8_to_utf16(text);
    if (!converted) return false;
    wide = std::move(*converted);
  }
  return true;
}

void pad_item(uint8_t* item, uint32_t from, uint32_t length, bool national, const TextMode& mode) {
  if (!national) {
    if (from < length) std::memset(item + from, ' ', length - from);
    return;
  }
  uint8_t space[2];
  national_space(mode, space);
  // Spaces start at an even offset to stay in step with the units: from 4 with length 10 writes
  // three.
  for (uint32_t at = (from + 1) & ~1u; at + 1 < length; at += 2) {
    item[at] = space[0];
    item[at + 1] = space[1];
  }
}

namespace {

std::string narrow_text(std::u16string_view text, const TextMode& mode) {
  if (mode.ansi) return platform::os::utf16_to_ansi_with_default(text, '_');
  return platform::os::utf16_to_utf8(text).value_or(std::string());
}

// The narrow form of as many whole characters as fit in `length` bytes: a
// double-byte or UTF-8 character is never cut in two.
std::string narrow_text_within(std::u16string_view text, const TextMode& mode, uint32_t length) {
  std::string bytes = narrow_text(text, mode);
  if (bytes.size() <= length) return bytes;
  bytes.clear();
  for (size_t at = 0; at < text.size();) {
    // A surrogate pair is converted as one, since neither half alone has a UTF-8 form.
    size_t units = (text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size()) ? 2 : 1;
    std::string one = narrow_text(text.substr(at, units), mode);
    // Stops at the first character that doesn't fit: two characters of three UTF-8 bytes each in a
    // length of 4 leave 3 bytes, and utf16_to_item pads the fourth.
    if (bytes.size() + one.size() > length) break;
    bytes += one;
    at += units;
  }
  return bytes;
}

}  // namespace

void utf16_to_item(std::u16string_view text, bool national, const TextMode& mode, uint8_t* item, uint32_t length) {
  std::string bytes;
  if (mode.ansi || !national) {
    bytes = narrow_text_within(text, mode, length);
  } else {
    bytes.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
      bytes[2 * i + (mode.big_endian ? 0 : 1)] = static_cast<char>(text[i] >> 8);
      bytes[2 * i + (mode.big_endian ? 1 : 0)] = static_cast<char>(text[i] & 0xFF);
    }
  }
  auto stored = static_cast<uint32_t>(std::min<size_t>(bytes.size(), length));
  if (stored != 0) std::memcpy(item, bytes.data(), stored);
  pad_item(item, stored, length, national, mode);
}

// With class_name *OLE, the names *OLE and *OLE: plus more match; *OLE-ARRAY doesn't, but sets
// continues_otherwise, so the caller can tell a longer name from an unrelated one. The pool entry
// is a length byte followed by the name.
bool names_class(const ITEM_ATTRIBUTE& attribute, const uint8_t* name_pool, std::string_view class_name,
                 bool* continues_otherwise) {
  if (continues_otherwise != nullptr) *continues_otherwise = false;
  if (attribute.code != ITEM_CODE_OBJECT_REFERENCE || !(attribute.flags & ITEM_TYPED_OBJECT) || name_pool == nullptr) {
    return false;
  }
  const uint8_t* counted = name_pool + attribute.class_name_offset;
  std::string_view name(reinterpret_cast<const char*>(counted + 1), counted[0]);
  if (name.substr(0, class_name.size()) != class_name) return false;
  if (name.size() == class_name.size() || name[class_name.size()] == ':') return true;
  if (continues_otherwise != nullptr) *continues_otherwise = true;
  return false;
}

bool is_text_code(uint8_t code) {
  switch (code) {
    case ITEM_CODE_ALPHANUMERIC_EDITED:
    case ITEM_CODE_ALPHANUMERIC_TOO:
    case ITEM_CODE_ALPHANUMERIC:
    case ITEM_CODE_ALPHANUMERIC_VARYING:
    case ITEM_CODE_NATIONAL:
    case ITEM_CODE_NATIONAL_VARYING: return true;
    default: return false;
  }
}

bool is_national_code(uint8_t code) { return code == ITEM_CODE_NATIONAL || code == ITEM_CODE_NATIONAL_VARYING; }

}  // namespace automation
