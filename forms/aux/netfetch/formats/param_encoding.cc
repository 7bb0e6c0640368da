#include "forms/aux/netfetch/formats/param_encoding.h"

#include <cstdint>

namespace netfetch {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789()";

void append_group(std::string& out, uint32_t bits24) {
  for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(bits24 >> shift) & 0x3F]);
}

}  // namespace

std::string encode_parameters(std::string_view input) {
  if (input.empty() || input.size() > kLongestEncodedInput) return {};
  std::string out;
  out.reserve(4 + 4 * ((input.size() + 2) / 3));
  append_group(out, static_cast<uint32_t>(input.size()));
  for (size_t at = 0; at < input.size(); at += 3) {
    uint32_t bits = 0;
    for (size_t k = 0; k < 3; ++k) {
      uint8_t byte = at + k < input.size() ? static_cast<uint8_t>(input[at + k]) : 0;
      bits = (bits << 8) | byte;
    }
    append_group(out, bits);
  }
  return out;
}

}  // namespace netfetch
