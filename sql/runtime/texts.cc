/*
 * Converts texts between the program's code set, UTF-16 and the UTF-8 of the driver, with UTF-16
 * as the middle step wherever two byte encodings meet. The strict conversions pass their optional
 * result through one helper, which hands a failure to conversion_failed; the substituting ones put
 * "_" for what the code page lacks and go on. Texts that may have been cut at a buffer's end are
 * first trimmed to whole characters, because half a character would make the conversion of the
 * whole text fail.
 */
#include "sql/runtime/texts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/errors/system_error.h"

namespace embsql {
namespace {

constexpr uint32_t kNoTranslation = 1113;

// Unwraps a conversion result. The dereference at the end is valid only because conversion_failed
// does not come back when the value is absent.
template <typename Result>
Result or_end(PCB* pcb, std::optional<Result> converted) {
  if (!converted) {
    // Read at once, before another system call can replace the error; a conversion that left no
    // error code is reported as kNoTranslation.
    uint32_t error = platform::os::last_error();
    conversion_failed(pcb, error != 0 ? error : kNoTranslation);
  }
  return std::move(*converted);
}

}  // namespace

std::u16string program_text_to_utf16(const Request& request, std::string_view text) {
  if (request.unicode()) {
    // One unit per byte is enough, since no UTF-8 sequence yields more UTF-16 units than it has
    // bytes (4 bytes give 2 units). The count goes in as the capacity and is used afterwards as
    // the length.
    std::vector<char16_t> wide(text.size() + 1);
    int32_t count = static_cast<int32_t>(wide.size());
    int32_t result = request.pcb->vector.QTR0MBWC(request.pcb, text.data(), static_cast<int32_t>(text.size()),
                                                  wide.data(), &count);
    if (result != 0) conversion_failed(request.pcb, static_cast<uint32_t>(result));
    return std::u16string(wide.data(), static_cast<size_t>(count));
  }
  return ansi_to_utf16(request.pcb, text);
}

std::u16string ansi_to_utf16(PCB* pcb, std::string_view text) { return or_end(pcb, platform::os::ansi_to_utf16(text)); }

std::string utf16_to_ansi(PCB* pcb, std::u16string_view text) { return or_end(pcb, platform::os::utf16_to_ansi(text)); }

std::string utf16_to_utf8(PCB* pcb, std::u16string_view text) { return or_end(pcb, platform::os::utf16_to_utf8(text)); }

std::string utf16_to_ansi_substituting(PCB* pcb, std::u16string_view text) {
  // The usual case converts in one call; only a text that fails as a whole is taken character by
  // character.
  if (auto whole = platform::os::utf16_to_ansi(text)) return *whole;
  std::string out;
  bool substituted = false;
  for (size_t i = 0; i < text.size();) {
    // A high surrogate is taken together with the unit after it, so a character beyond U+FFFF
    // becomes one "_" and not two.
    size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    if (auto one = platform::os::utf16_to_ansi(text.substr(i, units))) {
      out += *one;
    } else {
      out += '_';
      substituted = true;
    }
    i += units;
  }
  if (substituted) characters_substituted(pcb);
  return out;
}

std::string utf16_to_driver(PCB* pcb, std::u16string_view text) { return utf16_to_utf8(pcb, text); }

std::u16string driver_to_utf16(PCB* pcb, std::string_view text) {
  return or_end(pcb, platform::os::utf8_to_utf16(text));
}

std::u16string driver_units_to_utf16(std::u16string_view units) {
  std::string bytes;
  bool beyond_ascii = false;
  for (char16_t unit : units) {
    // A unit above 0xFF cannot be a widened byte, so the text is real UTF-16 already.
    if (unit > 0xFF) return std::u16string(units);
    beyond_ascii = beyond_ascii || unit >= 0x80;
    bytes += static_cast<char>(unit);
  }
  if (!beyond_ascii) return std::u16string(units);
  // For example the units 0x00C3 0x00A9 become the bytes C3 A9, which read as UTF-8 give the one
  // unit 0x00E9. A character cut off at the end is dropped first, or it would send the whole text
  // to the ANSI reading.
  if (auto utf8 = platform::os::utf8_to_utf16(std::string_view(bytes).substr(0, whole_utf8_characters(bytes, bytes.size())))) {
    return *utf8;
  }
  return platform::os::ansi_to_utf16(bytes).value_or(std::u16string(units));
}

std::string program_text_to_driver(const Request& request, std::string_view text) {
  // ASCII is the same in every code set of a program and in UTF-8.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(text);
  return utf16_to_driver(request.pcb, program_text_to_utf16(request, text));
}

std::string driver_text_to_program(const Request& request, std::string_view text) {
  text = text.substr(0, whole_utf8_characters(text, text.size()));
  if (request.unicode()) return std::string(text);
  if (auto wide = platform::os::utf8_to_utf16(text)) return utf16_to_ansi_substituting(request.pcb, *wide);
  characters_substituted(request.pcb);
  return platform::os::utf8_to_ansi_with_default(text, '_');
}

size_t whole_utf8_characters(std::string_view text, size_t limit) {
  if (limit > text.size()) limit = text.size();
  // Back over the continuation bytes of the last character, then keep
  // that character only when all of its bytes are within the limit.
  size_t start = limit;
  while (start > 0 && limit - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  // For "a" followed by E2 82 AC and a limit of 3, start goes back from 3 to 2, the lead is E2
  // with 3 bytes, and 1 + 3 exceeds 3, so the result is 1.
  if (start == 0) return limit;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  if (lead < 0xC0) return limit;
  const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return start - 1 + bytes <= limit ? limit : start - 1;
}

size_t whole_characters(const Request& request, std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  if (request.unicode()) return whole_utf8_characters(text, limit);
  size_t at = 0;
  // Counted from the front, because in a double-byte code page a second byte can have the value of
  // a lead byte and looking back from the limit would be ambiguous.
  while (at < limit) {
    const size_t bytes = platform::os::ansi_lead_byte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    if (at + bytes > limit) break;
    at += bytes;
  }
  return at;
}

std::u16string_view up_to_nul(const char16_t* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != u'\0') ++length;
  return std::u16string_view(text, length);
}

void store_name(char16_t* field, size_t capacity, std::u16string_view text) {
  // The last unit is kept for the NUL, so capacity must be at least 1 and longer names are cut to
  // capacity - 1 units.
  size_t units = std::min(text.size(), capacity - 1);
  std::memset(field, 0, capacity * sizeof(char16_t));
  std::memcpy(field, text.data(), units * sizeof(char16_t));
}

}  // namespace embsql
