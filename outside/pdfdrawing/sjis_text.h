// Shift JIS texts to UTF-8 a character at a time, each character's
// conversion kept: a document's runs repeat few characters. The result is
// iconv's of the whole text (Shift JIS keeps no state between characters):
// up to the first code iconv has no counterpart for, false then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/pdfdrawing/stream_env.h"

namespace meta2pdf {

class SjisToUtf8 {
 public:
  bool convert(const std::string& sjis, std::string* utf8);
  // The same with the `size` bytes at `sjis`, the UTF-8 appended to `utf8`.
  bool append(const char* sjis, size_t size, std::string* utf8);

 private:
  // The UTF-8 of a one- or two-byte code: its bytes, the count in the top
  // byte; 0 before the code is first met, kNoCounterpart after iconv
  // refused it.
  static constexpr uint32_t kNoCounterpart = 0xFFFFFFFF;
  uint32_t character(uint16_t code, const char* bytes, size_t length);

  Converter whole_{"UTF-8", "CP932"};
  std::vector<uint32_t> codes_;
};

}  // namespace meta2pdf
