/*
 * Converts whole texts between the ANSI code page, UTF-16 and UTF-8 through iconv. The public
 * functions name a pair of charsets and go through convert, which takes the calling thread's
 * cached converter for that pair; to_utf16 then turns the resulting bytes into 16-bit units. The
 * ANSI charset name is worked out from the setting at each call, so a changed setting selects
 * another cached converter.
 */
#include "platform/os/codepages/code_page.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {
namespace {

std::string ansi_charset() { return code_page_charset(ansi_code_page()); }

// The converter between two charsets, opened once per thread: opening one
// costs far more than a short conversion, and texts are converted a line at
// a time. convert_all starts every conversion from the initial state.
CharsetConverter& converter_for(const char* to, const char* from) {
  // Kept per thread because an iconv descriptor carries conversion state and must not be used by
  // two threads at once. The returned reference lasts as long as the thread.
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<CharsetConverter>> open;
  auto& converter = open[{to, from}];
  if (!converter) converter = std::make_unique<CharsetConverter>(to, from);
  return *converter;
}

std::optional<std::string> convert(const char* to, const char* from, const char* input, size_t length) {
  CharsetConverter& converter = converter_for(to, from);
  if (!converter.valid()) return std::nullopt;
  auto converted = converter.convert_all(std::string_view(input, length));
  if (!converted) set_last_error(EILSEQ);
  return converted;
}

// Copies the bytes as they lie in memory, so they have to be in the host's own order; the callers
// ask for UTF-16LE, which fits a little-endian machine.
std::optional<std::u16string> to_utf16(std::optional<std::string> bytes) {
  if (!bytes) return std::nullopt;
  std::u16string text(bytes->size() / 2, u'\0');
  bytes->copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
  return text;
}

}  // namespace

std::string code_page_charset(unsigned page) {
  if (page == 65001) return "UTF-8";
  return "CP" + std::to_string(page);
}

unsigned ansi_code_page() {
  if (auto value = setting("ANSI_CODEPAGE")) {
    // Text without a leading number parses as 0, which falls through to the default page.
    unsigned page = static_cast<unsigned>(std::strtoul(value->c_str(), nullptr, 10));
    if (page != 0) return page;
  }
  return 932;
}

std::optional<std::u16string> ansi_to_utf16(std::string_view text) {
  return to_utf16(convert("UTF-16LE", ansi_charset().c_str(), text.data(), text.size()));
}

std::optional<std::string> utf16_to_ansi(std::u16string_view text) {
  return convert(ansi_charset().c_str(), "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

std::string utf16_to_ansi_with_default(std::u16string_view text, char default_character) {
  if (auto whole = utf16_to_ansi(text)) return *whole;
  // Reached only when the text as a whole did not convert; going character by character confines
  // the default to those that fail.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    auto one = utf16_to_ansi(text.substr(i, units));
    out += one ? *one : std::string(1, default_character);
    i += units - 1;
  }
  return out;
}

std::optional<std::string> utf8_to_ansi(std::string_view text) {
  return convert(ansi_charset().c_str(), "UTF-8", text.data(), text.size());
}

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
  return to_utf16(convert("UTF-16LE", "UTF-8", text.data(), text.size()));
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  return convert("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

std::string utf8_to_ansi_with_default(std::string_view text, char default_character) {
  if (auto wide = utf8_to_utf16(text)) return utf16_to_ansi_with_default(*wide, default_character);
  std::string marked;
  // Without valid UTF-8 the character borders are unknown, so the default stands for bytes: a
  // two-byte letter in such a text becomes two defaults.
  for (char c : text) marked += static_cast<unsigned char>(c) < 0x80 ? c : default_character;
  return marked;
}

std::u16string utf16_from_bytes(std::string_view bytes, bool big_endian) {
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  // Testing i + 1 leaves out an odd last byte and copes with empty input. Bytes 30 42 give 0x3042
  // in big-endian order and 0x4230 in little-endian order.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto first = static_cast<uint8_t>(bytes[i]), second = static_cast<uint8_t>(bytes[i + 1]);
    wide += static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first));
  }
  return wide;
}

std::string ansi_to_utf8_or_same(std::string_view text) {
  std::optional<std::u16string> wide = ansi_to_utf16(text);
  std::optional<std::string> utf8 = wide ? utf16_to_utf8(*wide) : std::nullopt;
  return utf8 ? *utf8 : std::string(text);
}

}  // namespace platform::os
