/*
 * Builds byte-to-Unicode tables by putting each of the 256 byte values through glibc, and inverts
 * such a table for lookup by character. Both builders start from a table of -1 and reuse one
 * converter for the whole loop. They differ over a byte that only begins a longer character: one
 * then rejects the whole set, the other leaves that entry at -1.
 */
#include "outside/iconvbridge/byte_unicodes.h"

#include <algorithm>
#include <string>

#include "platform/os/codepages/charset_converter.h"

namespace iconvbridge {
namespace {

enum class ByteResult { kCharacter, kNone, kIncomplete };

// One byte through glibc into UTF-32LE.
ByteResult unicode_of(platform::os::CharsetConverter& to_utf32, uint8_t byte, int32_t& unicode) {
  // The converter is shared by all 256 probes, so state left by a failed or incomplete byte must
  // not reach the next one.
  to_utf32.reset();
  const char in_byte = static_cast<char>(byte);
  const char* in = &in_byte;
  size_t in_left = 1;
  char buffer[8];
  char* out = buffer;
  size_t out_left = sizeof buffer;
  auto status = to_utf32.convert(in, in_left, out, out_left);
  if (status == platform::os::CharsetConverter::Status::kIncomplete) return ByteResult::kIncomplete;
  // Exactly one UTF-32 unit must have come out: 8 bytes of room less 4 written leaves 4.
  if (status != platform::os::CharsetConverter::Status::kDone || out_left != 4) {
    return ByteResult::kNone;
  }
  const auto* u = reinterpret_cast<const uint8_t*>(buffer);
  unicode = static_cast<int32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
  return ByteResult::kCharacter;
}

}  // namespace

std::optional<ByteUnicodes> glibc_one_byte_set(std::string_view name) {
  platform::os::CharsetConverter to_utf32("UTF-32LE", std::string(name).c_str());
  if (!to_utf32.valid()) return std::nullopt;
  ByteUnicodes unicodes;
  unicodes.fill(-1);
  for (unsigned b = 0; b < 256; ++b) {
    int32_t unicode = 0;
    switch (unicode_of(to_utf32, static_cast<uint8_t>(b), unicode)) {
      case ByteResult::kCharacter:
        unicodes[b] = unicode;
        break;
      case ByteResult::kIncomplete:
        return std::nullopt;  // a lead byte: not a one-byte set
      case ByteResult::kNone:
        break;
    }
  }
  return unicodes;
}

ByteUnicodes glibc_single_bytes(const char* name) {
  ByteUnicodes unicodes;
  unicodes.fill(-1);
  platform::os::CharsetConverter to_utf32("UTF-32LE", name);
  // An unknown name gives the table of -1, with no separate error.
  if (!to_utf32.valid()) return unicodes;
  for (unsigned b = 0; b < 256; ++b) {
    int32_t unicode = 0;
    if (unicode_of(to_utf32, static_cast<uint8_t>(b), unicode) == ByteResult::kCharacter) {
      unicodes[b] = unicode;
    }
  }
  return unicodes;
}

ByteOfUnicode::ByteOfUnicode(const ByteUnicodes& unicodes) {
  for (unsigned b = 0; b < 256; ++b) {
    if (unicodes[b] >= 0) sorted_[size_++] = {unicodes[b], static_cast<uint8_t>(b)};
  }
  // Stable, so bytes sharing a character stay in ascending order and the lookup's lower_bound
  // lands on the lowest.
  std::stable_sort(sorted_.begin(), sorted_.begin() + size_,
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

uint8_t ByteOfUnicode::operator()(int32_t unicode) const {
  auto end = sorted_.begin() + size_;
  auto it = std::lower_bound(sorted_.begin(), end, unicode,
                             [](const auto& entry, int32_t u) { return entry.first < u; });
  return it != end && it->first == unicode ? it->second : 0xFF;
}

}  // namespace iconvbridge
