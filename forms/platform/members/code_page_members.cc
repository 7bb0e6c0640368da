// Code-page conversion between the callers' texts and UTF-16 through glibc
// iconv: code page 0 is the ANSI code page, 65001 UTF-8, any other its
// iconv character set. A count of -1 takes the text with its terminating
// null; an output size of 0 asks for the size needed. Locked always.
#include <cstring>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"

using namespace printplatform;
using platform::os::CharsetConverter;

namespace {

constexpr uint32_t kErrorNoUnicodeTranslation = 1113;
constexpr uint32_t kInvalidCharactersFail = 0x08;  // MB_ERR_INVALID_CHARS
constexpr unsigned kUtf8 = 65001;

std::string charset_of(unsigned page) {
  if (page == 0) page = platform::os::ansi_code_page();
  return page == kUtf8 ? "UTF-8" : platform::os::code_page_charset(page);
}

// Converts all of `in`; `stuck` is called for input that cannot be
// converted with the bytes it stands on and answers how many to skip (0:
// give up).
template <typename Stuck>
bool convert(CharsetConverter& converter, std::string_view in, std::string& out, Stuck&& stuck) {
  const char* at = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buffer[1024];
    char* write = buffer;
    size_t room = sizeof buffer;
    const auto status = converter.convert(at, left, write, room);
    out.append(buffer, static_cast<size_t>(write - buffer));
    if (status == CharsetConverter::Status::kInvalid || status == CharsetConverter::Status::kIncomplete) {
      const size_t skip = stuck(at, left);
      if (skip == 0 || skip > left) return false;
      at += skip;
      left -= skip;
      converter.reset();
    }
  }
  char buffer[64];
  char* write = buffer;
  size_t room = sizeof buffer;
  converter.finish(write, room);
  out.append(buffer, static_cast<size_t>(write - buffer));
  return true;
}

template <typename Unit>
int32_t hand_out(const std::string& bytes, Unit* out, int32_t size) {
  const auto units = static_cast<int32_t>(bytes.size() / sizeof(Unit));
  if (size == 0) return units;
  if (out == nullptr || units > size) {
    set_call_error(out == nullptr ? kErrorInvalidParameter : kErrorInsufficientBuffer);
    return 0;
  }
  memcpy(out, bytes.data(), bytes.size());
  return units;
}

}  // namespace

namespace printplatform {

int32_t ExApi_MultiByteToWideChar(uint32_t code_page, uint32_t flags, const char* text, int32_t count,
                                  char16_t* out, int32_t size, uint32_t* error) {
  return wrapped_call(always("ExApi_MultiByteToWideChar"), error, [&]() -> int32_t {
    if (text == nullptr || count == 0 || count < -1 || size < 0) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    CharsetConverter converter("UTF-16LE", charset_of(code_page).c_str());
    if (!converter.valid()) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    const std::string_view in(text, count == -1 ? strlen(text) + 1 : static_cast<size_t>(count));
    std::string wide;
    const bool strict = (flags & kInvalidCharactersFail) != 0;
    const bool converted = convert(converter, in, wide, [&](const char*, size_t) -> size_t {
      if (strict) return 0;
      wide += std::string("\xFD\xFF", 2);  // U+FFFD
      return 1;
    });
    if (!converted) {
      set_call_error(kErrorNoUnicodeTranslation);
      return 0;
    }
    return hand_out(wide, out, size);
  });
}

// A character the code page lacks becomes the default character (the
// caller's, else '?') and sets *used_default.
int32_t ExApi_WideCharToMultiByte(uint32_t code_page, uint32_t, const char16_t* text, int32_t count, char* out,
                                  int32_t size, const char* default_character, int32_t* used_default,
                                  uint32_t* error) {
  return wrapped_call(always("ExApi_WideCharToMultiByte"), error, [&]() -> int32_t {
    if (text == nullptr || count == 0 || count < -1 || size < 0) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    CharsetConverter converter(charset_of(code_page).c_str(), "UTF-16LE");
    if (!converter.valid()) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    const size_t units = count == -1 ? std::char_traits<char16_t>::length(text) + 1 : static_cast<size_t>(count);
    const std::string_view in(reinterpret_cast<const char*>(text), units * 2);
    std::string bytes;
    if (used_default != nullptr) *used_default = 0;
    convert(converter, in, bytes, [&](const char* at, size_t left) -> size_t {
      bytes += default_character != nullptr ? *default_character : '?';
      if (used_default != nullptr) *used_default = 1;
      char16_t unit = 0;
      memcpy(&unit, at, sizeof unit);
      const bool pair = unit >= 0xD800 && unit < 0xDC00 && left >= 4;
      return pair ? 4 : 2;
    });
    return hand_out(bytes, out, size);
  });
}

}  // namespace printplatform
