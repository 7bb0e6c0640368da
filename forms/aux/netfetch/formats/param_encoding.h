// The encoding of a parameter string (QWF_ENCODE): a four-character group
// holding the input length as a 24-bit big-endian number, then four
// characters per three input bytes, six bits a character, most significant
// first, in the Base64 alphabet with "(" for 62 and ")" for 63. A last group
// of one or two bytes is completed with zero bytes; there is no padding.
#pragma once

#include <string>
#include <string_view>

namespace netfetch {

inline constexpr size_t kLongestEncodedInput = 0xFFFFFF;

// Empty for an empty input or one longer than kLongestEncodedInput.
std::string encode_parameters(std::string_view input);

}  // namespace netfetch
