#include "diagnostics/faultreport/support/text_conversion.h"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/os/codepages/code_page.h"

namespace faultreport {
namespace {

std::optional<std::u16string> wide_of(NarrowForm form, std::string_view text) {
  return form == NarrowForm::kUtf8 ? platform::os::utf8_to_utf16(text) : platform::os::ansi_to_utf16(text);
}

std::optional<std::string> narrow_of(NarrowForm form, std::u16string_view text) {
  return form == NarrowForm::kUtf8 ? platform::os::utf16_to_utf8(text) : platform::os::utf16_to_ansi(text);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// 0 with the converted text in `out`, 1 when it does not convert, -1 when
// memory is short.
template <typename Text, typename Convert>
int converted_into(Text& out, Convert convert) {
  try {
    auto converted = convert();
    if (!converted) return 1;
    out = std::move(*converted);
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int widen_text(NarrowForm form, std::string_view text, std::u16string& out) {
  return converted_into(out, [&] { return wide_of(form, text); });
}

int narrow_text(NarrowForm form, std::u16string_view text, std::string& out) {
  return converted_into(out, [&] { return narrow_of(form, text); });
}

int recode_copy(RecodeDirection direction, std::string_view text, std::string& out) {
  try {
    NarrowForm from = direction == RecodeDirection::kUtf8ToAnsi ? NarrowForm::kUtf8 : NarrowForm::kAnsi;
    NarrowForm to = direction == RecodeDirection::kUtf8ToAnsi ? NarrowForm::kAnsi : NarrowForm::kUtf8;
    auto wide = wide_of(from, text);
    std::optional<std::string> narrow;
    if (wide && wide->size() < kRecodeUnits) narrow = narrow_of(to, *wide);
    out = narrow ? std::move(*narrow) : std::string(text);
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void copy_wide(char16_t* target, const char16_t* source, size_t count) { std::copy_n(source, count, target); }

std::string utf8_of(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

std::u16string utf16_of(std::string_view text) {
  if (auto wide = platform::os::utf8_to_utf16(text)) return *wide;
  std::u16string out;
  for (unsigned char c : text) out += c < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
  return out;
}

}  // namespace faultreport
