// FU0UNIUS and FU0UNICV: conversions between UTF-16, UTF-8 and the ANSI
// code page for the commands and the window program.
#include <cstring>
#include <optional>
#include <string>

#include "files/tools/filetools.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"

namespace {

using platform::os::kErrorInsufficientBuffer;
using platform::os::kErrorNoUnicodeTranslation;

// Returns bytes, not units, because the lengths FU0UNICV exchanges are in bytes. The terminator is
// left out: "AB" gives 4.
size_t terminated_units16(const void* source) {
  const auto* units = static_cast<const char16_t*>(source);
  size_t count = 0;
  while (units[count] != 0) ++count;
  return count * 2;
}

// Copying bytes avoids reading the source as char16_t, so it need not be aligned. An odd last byte
// would be dropped, but FU0UNICV refuses such lengths first.
std::u16string utf16_of(const void* source, size_t bytes) {
  std::u16string text(bytes / 2, u'\0');
  std::memcpy(text.data(), source, text.size() * 2);
  return text;
}

// Copies the converted bytes when they fit the capacity.
int32_t deliver(const void* bytes, size_t size, void* target, uint32_t* target_length) {
  // target_length carries the capacity in and the produced size out. An exact fit is accepted,
  // since no terminator is added; a result too long is not copied in part.
  if (size > *target_length) {
    *target_length = 0;
    return static_cast<int32_t>(kErrorInsufficientBuffer);
  }
  std::memcpy(target, bytes, size);
  *target_length = static_cast<uint32_t>(size);
  return 0;
}

int32_t deliver_utf16(const std::optional<std::u16string>& text, void* target, uint32_t* target_length) {
  if (!text) {
    *target_length = 0;
    return static_cast<int32_t>(kErrorNoUnicodeTranslation);
  }
  return deliver(text->data(), text->size() * 2, target, target_length);
}

}  // namespace

int32_t FU0UNIUS() { return 1; }

// Directions: 1 is UTF-16 to ANSI, 2 the reverse, 3 UTF-16 to UTF-8, 4 the reverse. Refused
// arguments give -1 and leave target_length as it was. Direction 1 also answers -1 for a text
// delivered with substitutes, so that value alone does not mean the target is empty.
int32_t FU0UNICV(int32_t direction, const void* source, uint32_t* source_length, void* target,
                 uint32_t* target_length) {
  if (source == nullptr || source_length == nullptr || target == nullptr || target_length == nullptr) return -1;
  if (direction < 1 || direction > 4) return -1;
  bool wide_source = direction == 1 || direction == 3;
  size_t bytes = *source_length;
  // A length of 0 asks for the source to be measured up to its terminator, and the caller gets the
  // measured size back.
  if (bytes == 0) {
    bytes = wide_source ? terminated_units16(source) : std::strlen(static_cast<const char*>(source));
    *source_length = static_cast<uint32_t>(bytes);
  }
  if (wide_source && bytes % 2 != 0) return -1;
  std::string_view narrow(static_cast<const char*>(source), bytes);
  switch (direction) {
    case 1: {
      std::u16string wide = utf16_of(source, bytes);
      // Characters the code page lacks become "_": the text still arrives,
      // but the caller learns that it is not the whole truth.
      std::optional<std::string> exact = platform::os::utf16_to_ansi(wide);
      std::string ansi = exact ? *exact : platform::os::utf16_to_ansi_with_default(wide, '_');
      int32_t result = deliver(ansi.data(), ansi.size(), target, target_length);
      // A delivery error outranks the substitution answer: "xéy" in code page 932 arrives as "x_y"
      // with -1, but with too small a target the caller sees the buffer error.
      return result != 0 ? result : (exact.has_value() ? 0 : -1);
    }
    case 2: return deliver_utf16(platform::os::ansi_to_utf16(narrow), target, target_length);
    case 3: {
      std::optional<std::string> utf8 = platform::os::utf16_to_utf8(utf16_of(source, bytes));
      if (!utf8) {
        *target_length = 0;
        return static_cast<int32_t>(kErrorNoUnicodeTranslation);
      }
      return deliver(utf8->data(), utf8->size(), target, target_length);
    }
    // Only direction 4 gets here, because the range was checked above.
    default: return deliver_utf16(platform::os::utf8_to_utf16(narrow), target, target_length);
  }
}
