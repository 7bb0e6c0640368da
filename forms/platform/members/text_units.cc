/*
 * Converts between the callers' ANSI data and UTF-16 or UTF-8, and between device and logical
 * lengths. split_ansi is the base of the ANSI side: it records where each character lies in both
 * forms, so results computed per UTF-16 unit can be carried back to bytes. Widths are queried in
 * device pixels and then mapped through the device context's current transform, so they hold only
 * while its font and mapping stay the same.
 */
#include "forms/platform/members/text_units.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <cstring>

#include "platform/gdi/log_font.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace printplatform {

AnsiText split_ansi(const char* text, size_t length) {
  AnsiText out;
  size_t at = 0;
  while (at < length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const uint32_t bytes = platform::os::ansi_lead_byte(lead) && at + 1 < length ? 2 : 1;
    std::u16string units(1, static_cast<char16_t>(lead));
    // Bytes below 0x80 are taken over as the same UTF-16 value without a conversion call.
    if (lead >= 0x80) {
      auto wide = platform::os::ansi_to_utf16(std::string_view(text + at, bytes));
      if (wide && !wide->empty()) {
        units.swap(*wide);
      } else {
        units[0] = u'\uFFFD';
      }
    }
    // Recorded before the units are appended, so the current size of utf16 is this character's
    // first unit.
    out.characters.push_back({static_cast<uint32_t>(at), bytes, static_cast<uint32_t>(out.utf16.size()),
                              static_cast<uint32_t>(units.size())});
    out.utf16 += units;
    at += bytes;
  }
  return out;
}

// 0x41 becomes one byte, and 0x8260 becomes 0x82 then 0x60. If the high byte is not a lead byte,
// split_ansi treats the two as separate characters and the result holds the units of both.
std::u16string ansi_code_to_utf16(uint32_t code) {
  char bytes[2];
  size_t length = 0;
  if (code > 0xFF) bytes[length++] = static_cast<char>((code >> 8) & 0xFF);
  bytes[length++] = static_cast<char>(code & 0xFF);
  return split_ansi(bytes, length).utf16;
}

std::optional<std::vector<int32_t>> logical_unit_widths(const platform::gdi::DeviceContext& dc,
                                                        std::u16string_view text) {
  // The layer measures ranges of units: one range for each cluster of the
  // units asked for, so a text costs a few font set-ups, not one a unit.
  constexpr char16_t kMostGap = 256;
  // Sorted and without duplicates, so neighbours can be grouped. For units 0x41, 0x42 and 0x3042
  // the first two share a range and the third gets its own.
  std::vector<char16_t> wanted(text.begin(), text.end());
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::unordered_map<char16_t, int32_t> device;
  for (size_t start = 0; start < wanted.size();) {
    size_t end = start + 1;
    while (end < wanted.size() && wanted[end] - wanted[end - 1] <= kMostGap) ++end;
    const uint32_t first = wanted[start];
    // The range also covers unwanted units in the gaps, since char_widths takes a first unit and a
    // count. Only the wanted ones are kept.
    std::vector<int32_t> range(wanted[end - 1] - first + 1);
    if (!platform::gdi::char_widths(dc, first, static_cast<uint32_t>(range.size()), range.data())) return std::nullopt;
    for (size_t i = start; i < end; ++i) device[wanted[i]] = range[wanted[i] - first];
    start = end;
  }
  std::vector<int32_t> widths(text.size());
  for (size_t i = 0; i < text.size(); ++i) widths[i] = logical_width(dc, device[text[i]]);
  return widths;
}

// Maps two points and takes their distance, which cancels any shift of the origin; the absolute
// value covers an axis that runs the other way.
int32_t logical_width(const platform::gdi::DeviceContext& dc, int32_t device) {
  platform::gdi::Point ends[] = {{0, 0}, {device, 0}};
  dc.to_logical(ends, 2);
  return std::abs(ends[1].x - ends[0].x);
}

int32_t logical_height(const platform::gdi::DeviceContext& dc, int32_t device) {
  platform::gdi::Point ends[] = {{0, 0}, {0, device}};
  dc.to_logical(ends, 2);
  return std::abs(ends[1].y - ends[0].y);
}

// Reads at most `most_bytes`, so a fixed-size field filled to the end without a terminator is
// accepted.
std::string face_from_ansi(const char* face, size_t most_bytes) {
  // A name that is not valid ANSI stays as its bytes, so it names no face.
  const std::string_view ansi(face, strnlen(face, most_bytes));
  std::string utf8 = platform::gdi::utf8_face(ansi);
  return utf8.empty() ? std::string(ansi) : utf8;
}

std::string face_to_ansi(const std::string& utf8) { return platform::os::utf8_to_ansi_with_default(utf8, '?'); }

}  // namespace printplatform
