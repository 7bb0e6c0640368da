/*
 * Moves character data between the ANSI code page of an item and the UTF-8 of its slot. Both
 * directions copy pure ASCII, and bytes that fail to decode, directly and convert the rest.
 * Results are cut to the destination's size and get no terminator, so the returned count is what
 * tells their length.
 */
#include "sql/host/driver_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

// ASCII is the same in both forms and needs no converter.
bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

size_t copy_out(std::string_view text, uint8_t* to) {
  std::memcpy(to, text.data(), text.size());
  return text.size();
}

}  // namespace

size_t ansi_data_to_driver(const Request& request, const uint8_t* data, size_t bytes, uint8_t* slot, size_t room) {
  const std::string_view text(reinterpret_cast<const char*>(data), bytes);
  if (ascii(text)) return copy_out(text.substr(0, room), slot);
  const std::optional<std::u16string> wide = platform::os::ansi_to_utf16(text);
  if (!wide) return copy_out(text.substr(0, room), slot);
  const std::string converted = utf16_to_driver(request.pcb, *wide);
  // The cut follows the conversion because the UTF-8 length is known only here. With room for 4
  // bytes, two three-byte characters leave 3 bytes written.
  return copy_out(std::string_view(converted).substr(0, whole_utf8_characters(converted, room)), slot);
}

size_t driver_data_to_ansi(const Request& request, const uint8_t* slot, size_t bytes, uint8_t* data,
                           size_t capacity) {
  const std::string_view text(reinterpret_cast<const char*>(slot), bytes);
  if (ascii(text)) return copy_out(text.substr(0, capacity), data);
  // A tail cut short by the driver goes first; otherwise it would make the whole text fail the
  // test below and be copied unconverted.
  const std::string_view whole = text.substr(0, whole_utf8_characters(text, text.size()));
  if (!platform::os::utf8_to_utf16(whole)) return copy_out(text.substr(0, capacity), data);
  const std::string converted = driver_text_to_program(request, whole);
  return copy_out(std::string_view(converted).substr(0, whole_characters(request, converted, capacity)), data);
}

}  // namespace embsql
