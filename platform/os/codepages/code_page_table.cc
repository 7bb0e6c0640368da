/*
 * Fills the process-wide code page table by putting each byte, each lead-byte pair and each UTF-16
 * unit through iconv once. build makes a decoder and an encoder for the configured page, unit_of
 * and bytes_of do the single conversions, and page 932 gets a few additions afterwards. The page
 * is read at the first call of system_code_page; a later change of the setting does not reach the
 * table.
 */
#include "platform/os/codepages/code_page_table.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace platform::os {
namespace {

// The one UTF-16 unit the bytes convert to, or kUnmapped.
uint16_t unit_of(CharsetConverter& decoder, const char* input, size_t length) {
  // The converter is shared by all the probes, so state left by a refused or incomplete input must
  // not reach the next one.
  decoder.reset();
  char output[8];
  const char* in = input;
  char* out = output;
  size_t in_left = length, out_left = sizeof output;
  // Exactly two bytes are one unit; a character outside the 16-bit range would give a surrogate
  // pair of four bytes and counts as unmapped.
  if (decoder.convert(in, in_left, out, out_left) != CharsetConverter::Status::kDone ||
      sizeof output - out_left != 2) {
    return CodePageTable::kUnmapped;
  }
  return static_cast<uint16_t>(static_cast<uint8_t>(output[0]) | static_cast<uint8_t>(output[1]) << 8);
}

// The code's bytes for one unit, or kNone.
uint16_t bytes_of(CharsetConverter& encoder, uint16_t unit) {
  encoder.reset();
  // Low byte first, as UTF-16LE wants. On page 932 unit 0x3042 goes in as 42 30, comes out as 82
  // A0 and is stored as 0x82A0.
  const char input[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  uint8_t output[8];
  const char* in = input;
  char* out = reinterpret_cast<char*>(output);
  size_t in_left = 2, out_left = sizeof output;
  if (encoder.convert(in, in_left, out, out_left) != CharsetConverter::Status::kDone) {
    return CodePageTable::kNone;
  }
  const size_t written = sizeof output - out_left;
  if (written == 1) return output[0];
  if (written == 2) return static_cast<uint16_t>(output[0] << 8 | output[1]);
  return CodePageTable::kNone;
}

// Single bytes of code page 932 that the platform converts to characters of
// their own and glibc refuses: 0x80 itself, 0xA0 and 0xFD to 0xFF to the
// private-use units from U+F8F0.
void add_platform_single_bytes(CodePageTable& table) {
  const std::pair<uint8_t, uint16_t> kOwn[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2},
                                               {0xFF, 0xF8F3}};
  for (auto [byte, unit] : kOwn) {
    if (table.lead[byte]) continue;
    table.single[byte] = unit;
    table.bytes[unit] = byte;
  }
}

std::unique_ptr<CodePageTable> build() {
  auto table = std::make_unique<CodePageTable>();
  const std::string charset = code_page_charset(ansi_code_page());
  CharsetConverter decoder("UTF-16LE", charset.c_str());
  CharsetConverter encoder(charset.c_str(), "UTF-16LE");
  for (int b = 0; b < 256; ++b) {
    table->lead[b] = ansi_lead_byte(static_cast<unsigned char>(b));
    const char byte = static_cast<char>(b);
    // Without a converter for the page, single bytes stand for the unit of the same value.
    table->single[b] = decoder.valid() ? unit_of(decoder, &byte, 1) : static_cast<uint16_t>(b);
    for (int second = 0; second < 256; ++second) {
      const char two[2] = {byte, static_cast<char>(second)};
      table->pair[b][second] =
          table->lead[b] && decoder.valid() ? unit_of(decoder, two, 2) : CodePageTable::kUnmapped;
    }
  }
  // Zero maps to zero in both directions, whatever the converter answered or whether there was
  // one.
  table->single[0] = 0;
  for (uint32_t unit = 0; unit < 65536; ++unit) {
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    table->bytes[unit] = encoder.valid() && !surrogate ? bytes_of(encoder, static_cast<uint16_t>(unit))
                                                       : CodePageTable::kNone;
  }
  table->bytes[0] = 0;
  // Has to come after the loops, which would otherwise overwrite these entries.
  if (ansi_code_page() == 932) add_platform_single_bytes(*table);
  return table;
}

}  // namespace

const CodePageTable& system_code_page() {
  static std::once_flag once;
  static std::unique_ptr<CodePageTable> table;
  // Threads that arrive during the build wait for it, and afterwards the table is only read,
  // without a lock.
  std::call_once(once, [] { table = build(); });
  return *table;
}

}  // namespace platform::os
