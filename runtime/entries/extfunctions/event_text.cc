/*
 * Converts event texts from the calling program's character code to UTF-8, with UTF-16 as the
 * common middle form. A caller gets the padding character from fill_character, strips it with
 * trim_fill and passes the rest to event_text. Text in the maker's EBCDIC takes one step more,
 * through ANSI. A failure at any stage comes back as an empty optional with its code in `error`,
 * which success leaves untouched.
 */
#include "runtime/entries/extfunctions/event_text.h"

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace extfunctions {
namespace {

using platform::os::kErrorInvalidParameter;

constexpr size_t kYmkArea = 256;

// A text of the maker's EBCDIC-based code, turned into the ANSI code page
// through the code conversion library the core bound for the process.
std::optional<std::string> from_ymk(PCB* pcb, std::string_view text, int32_t* error) {
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table);
  // All three entries are checked before the first call, so a conversion that was opened can also
  // be closed.
  if (table == nullptr || table->entries[CONVERSION_FROM_YMK_OPEN] == nullptr ||
      table->entries[CONVERSION_FROM_YMK] == nullptr || table->entries[CONVERSION_FROM_YMK_CLOSE] == nullptr) {
    *error = kErrorInvalidParameter;
    return std::nullopt;
  }
  auto open = reinterpret_cast<YmkOpenRoutine>(table->entries[CONVERSION_FROM_YMK_OPEN]);
  auto convert = reinterpret_cast<YmkConvertRoutine>(table->entries[CONVERSION_FROM_YMK]);
  auto close = reinterpret_cast<YmkCloseRoutine>(table->entries[CONVERSION_FROM_YMK_CLOSE]);
  if (int32_t rc = open(1, 0); rc != 0) {
    *error = rc;
    return std::nullopt;
  }
  char area[kYmkArea];
  int32_t produced = 0;
  int32_t rc = convert(text.data(), static_cast<int32_t>(text.size()), area, sizeof area, &produced);
  // Closing comes before the test of rc, so a failed conversion is closed too.
  close();
  if (rc != 0) {
    *error = rc;
    return std::nullopt;
  }
  // A reported count of 300 becomes 256, which keeps the string inside the area.
  if (produced < 0 || static_cast<size_t>(produced) > sizeof area) produced = sizeof area;
  return std::string(area, static_cast<size_t>(produced));
}

std::optional<std::u16string> to_utf16(PCB* pcb, int32_t code, std::string_view text, int32_t* error) {
  std::optional<std::u16string> wide;
  switch (static_cast<ProgramTextCode>(code)) {
    case ProgramTextCode::kAnsi: wide = platform::os::ansi_to_utf16(text); break;
    case ProgramTextCode::kUtf8: wide = platform::os::utf8_to_utf16(text); break;
    case ProgramTextCode::kMakerEbcdic: {
      std::optional<std::string> ansi = from_ymk(pcb, text, error);
      if (!ansi) return std::nullopt;
      wide = platform::os::ansi_to_utf16(*ansi);
      break;
    }
    default:
      *error = kErrorInvalidParameter;
      return std::nullopt;
  }
  if (!wide) *error = static_cast<int32_t>(platform::os::last_error());
  return wide;
}

}  // namespace

// '@' is 0x40, the EBCDIC space.
char fill_character(int32_t code) { return static_cast<ProgramTextCode>(code) == ProgramTextCode::kMakerEbcdic ? '@' : ' '; }

// The result points into the caller's field; a field of nothing but fill gives an empty view.
std::string_view trim_fill(std::string_view field, char fill) {
  size_t end = field.find_last_not_of(fill);
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

std::optional<std::string> event_text(PCB* pcb, int32_t code, std::string_view text, size_t limit, int32_t* error) {
  std::optional<std::u16string> wide = to_utf16(pcb, code, text, error);
  if (!wide) return std::nullopt;
  // The limit counts UTF-16 units, not UTF-8 bytes, and must be at least 1. With limit 256, a high
  // surrogate at index 255 leaves 255 units.
  if (wide->size() > limit) {
    // A surrogate pair is kept whole or dropped whole.
    bool splits_pair = ((*wide)[limit - 1] & 0xFC00) == 0xD800;
    wide->resize(splits_pair ? limit - 1 : limit);
  }
  std::optional<std::string> utf8 = platform::os::utf16_to_utf8(*wide);
  if (!utf8) *error = static_cast<int32_t>(platform::os::last_error());
  return utf8;
}

}  // namespace extfunctions
