// glibc's iconv as the reference the engine's conversions are checked
// against.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace debugengine::testing {

// `in` converted from `from` to `to` by iconv; the test fails when iconv
// refuses it.
inline std::string iconv_of(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(in.size() * 4 + 16, '\0');
  char* inp = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* outp = out.data();
  size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &inp, &in_left, &outp, &out_left), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace debugengine::testing
