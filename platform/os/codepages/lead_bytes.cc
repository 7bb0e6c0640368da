#include "platform/os/codepages/lead_bytes.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <string>

#include "platform/os/codepages/code_page.h"

namespace platform::os {
namespace {

// A byte is a lead byte when the code page's converter, given that byte
// alone, reports an incomplete character rather than a character or an
// invalid one.
std::array<bool, 256> lead_bytes_of(unsigned page) {
  std::array<bool, 256> table{};
  if (page == 65001) return table;
  iconv_t cd = iconv_open("UTF-16LE", code_page_charset(page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (unsigned value = 0x80; value < 0x100; ++value) {
    char byte = static_cast<char>(value);
    char output[8];
    char* in = &byte;
    size_t in_left = 1;
    char* out = output;
    size_t out_left = sizeof output;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) && errno == EINVAL) table[value] = true;
  }
  iconv_close(cd);
  return table;
}

}  // namespace

bool ansi_lead_byte(unsigned char byte) {
  static std::mutex mutex;
  static unsigned cached_page = 0;
  static std::array<bool, 256> cached{};
  unsigned page = ansi_code_page();
  std::lock_guard<std::mutex> guard(mutex);
  if (page != cached_page) {
    cached = lead_bytes_of(page);
    cached_page = page;
  }
  return cached[byte];
}

}  // namespace platform::os
