// The bytes glibc iconv gives for a text, the reference the converted
// texts are checked against.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace formdefs::testing {

// `text` converted by glibc iconv between two code sets (failures reported to the test).
inline std::vector<uint8_t> iconv_bytes(const char* to, const char* from, const std::vector<uint8_t>& text) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(text.begin(), text.end());
  std::vector<uint8_t> out(text.size() * 4 + 8);
  char* in_at = in.data();
  size_t in_left = in.size();
  char* out_at = reinterpret_cast<char*>(out.data());
  size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace formdefs::testing
