// Texts written into a caller's message area in the calling program's code
// set: UTF-8 for a Unicode program, YMK for an EBCDIC-type program, the
// ANSI text as it stands otherwise. A text too long for the area is cut
// between characters, never inside a double-byte or UTF-8 sequence, so the
// program never receives half a character.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/tools/services/services.h"
#include "platform/os/codepages/lead_bytes.h"

namespace filetools {
namespace {

// Where each ANSI character of the text begins, and its end.
std::vector<size_t> character_boundaries(std::string_view text) {
  std::vector<size_t> boundaries{0};
  for (size_t i = 0; i < text.size();) {
    bool pair = platform::os::ansi_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    i += pair ? 2 : 1;
    boundaries.push_back(i);
  }
  return boundaries;
}

std::optional<std::string> ansi_to_utf8(std::string_view text) {
  if (text.empty()) return std::string();
  std::vector<char> wide(text.size() * 2 + 2);
  uint32_t source_length = static_cast<uint32_t>(text.size());
  uint32_t wide_length = static_cast<uint32_t>(wide.size());
  if (FU0UNICV(2, text.data(), &source_length, wide.data(), &wide_length) != 0) return std::nullopt;
  std::vector<char> utf8(text.size() * 3 + 4);
  uint32_t utf8_length = static_cast<uint32_t>(utf8.size());
  if (FU0UNICV(3, wide.data(), &wide_length, utf8.data(), &utf8_length) != 0) return std::nullopt;
  return std::string(utf8.data(), utf8_length);
}

std::optional<std::string> ansi_to_ymk(std::string_view text) {
  if (text.empty()) return std::string();
  // Shift codes around every double-byte run can at most triple a text.
  std::vector<char> ymk(text.size() * 3 + 4);
  int32_t produced = 0;
  if (!ConvertYmkOnce(text.data(), static_cast<int32_t>(text.size()), ymk.data(), static_cast<int32_t>(ymk.size()),
                      &produced, "JE")) {
    return std::nullopt;
  }
  return std::string(ymk.data(), static_cast<size_t>(produced));
}

std::optional<std::string> in_program_code_set(std::string_view text, int32_t kind) {
  if (kind == kUnicodeProgram) return ansi_to_utf8(text);
  if (kind == kEbcdicProgram) return ansi_to_ymk(text);
  return std::string(text);
}

}  // namespace

void store_area_text_within(std::string_view text, char* area, size_t limit) {
  if (area == nullptr) return;
  int32_t kind = ProgramCharacterKind();
  std::vector<size_t> boundaries = character_boundaries(text);
  // The longest whole-character prefix whose converted form fits: the
  // converted length grows with the prefix, so a binary search finds it.
  size_t low = 0;
  size_t high = boundaries.size() - 1;
  std::string best;
  while (low <= high) {
    size_t middle = (low + high) / 2;
    std::optional<std::string> converted = in_program_code_set(text.substr(0, boundaries[middle]), kind);
    if (converted && converted->size() <= limit) {
      best = *converted;
      low = middle + 1;
    } else {
      if (middle == 0) break;
      high = middle - 1;
    }
  }
  std::memcpy(area, best.data(), best.size());
  area[best.size()] = '\0';
}

void StoreAreaText(std::string_view text, char* area) { store_area_text_within(text, area, kMessageAreaSize - 1); }

}  // namespace filetools
