/*
 * Converts between the system code and UTF-8 in a single loop, with the system code page's table
 * as the link between the two. Each function is an attempt: true means the text, its terminator
 * and both counts are written, false means the caller has to run the chain. On false the counts
 * are untouched, but the output may already hold the start of a result, so nothing may be read
 * from it.
 */
#include "forms/platform/codesets/direct_paths.h"
#include "platform/os/codepages/code_page_table.h"


namespace printplatform {
namespace {

// Sources whose UCS-2 surely fits the intermediate area with its
// terminator: at most one unit a byte.
constexpr size_t kLongestDirect = (kConversionAreaSize - 2) / 2;

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

bool direct_system_to_utf8(const uint8_t* source, size_t length, Output out, Counts& counts) {
  // The loop never tests for room, so a bounded output is turned down here, as is an empty source.
  if (length == 0 || length > kLongestDirect || out.room != kUnbounded) return false;
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  uint8_t* at = out.bytes;
  for (size_t in = 0; in < length;) {
    const uint8_t b = source[in];
    // A byte that maps by itself to ASCII skips the table decoder; others go to next_unit, which
    // moves `in` itself.
    if (b < 0x80 && !table.lead[b] && table.single[b] < 0x80) {
      *at++ = static_cast<uint8_t>(table.single[b]);
      ++in;
      continue;
    }
    const uint16_t u = platform::os::next_unit(table, source, length, &in);
    if (u < 0x80) {
      *at++ = static_cast<uint8_t>(u);
    } else if (u < 0x800) {
      *at++ = static_cast<uint8_t>(0xC0 + (u >> 6));
      *at++ = static_cast<uint8_t>(0x80 + (u & 0x3F));
    } else {
      // A surrogate has no valid three-byte form.
      if (u >= 0xD800 && u <= 0xDFFF) return false;
      *at++ = static_cast<uint8_t>(0xE0 + (u >> 12));
      *at++ = static_cast<uint8_t>(0x80 + ((u >> 6) & 0x3F));
      *at++ = static_cast<uint8_t>(0x80 + (u & 0x3F));
    }
  }
  *at = 0;
  counts.produced = static_cast<uint32_t>(at - out.bytes);
  counts.consumed = static_cast<uint32_t>(length);
  return true;
}

bool direct_utf8_to_system(const uint8_t* source, size_t length, Output out, Counts& counts) {
  if (length == 0 || length > kLongestDirect || out.room != kUnbounded) return false;
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  uint8_t* at = out.bytes;
  for (size_t in = 0; in < length;) {
    const uint8_t b = source[in];
    uint16_t u;
    if (b < 0x80) {
      u = b;
      in += 1;
    } else if ((b & 0xF0) == 0xE0 && length - in >= 3 && continuation(source[in + 1]) &&
               continuation(source[in + 2])) {
      u = static_cast<uint16_t>((b & 0x0F) << 12 | (source[in + 1] & 0x3F) << 6 | (source[in + 2] & 0x3F));
      in += 3;
    } else if ((b & 0xE0) == 0xC0 && length - in >= 2 && continuation(source[in + 1])) {
      u = static_cast<uint16_t>((b & 0x1F) << 6 | (source[in + 1] & 0x3F));
      in += 2;
    } else {
      return false;
    }
    const uint16_t code = table.bytes[u];
    // No substitution is known here, so a character the code page lacks is left to the chain.
    if (code == platform::os::CodePageTable::kNone) return false;
    // Codes above 0xFF are two-byte characters, written lead byte first.
    if (code > 0xFF) {
      at[0] = static_cast<uint8_t>(code >> 8);
      at[1] = static_cast<uint8_t>(code);
      at += 2;
    } else {
      *at++ = static_cast<uint8_t>(code);
    }
  }
  *at = 0;
  counts.produced = static_cast<uint32_t>(at - out.bytes);
  counts.consumed = static_cast<uint32_t>(length);
  return true;
}

}  // namespace printplatform
