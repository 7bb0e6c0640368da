// The settings files' line scanner (the runtime initialization file and the
// program entry file) on any bytes: every key line, every skipped line and
// every value found is a part of the text, in order, and the scan ends.
// The first byte chooses UTF-8 or ANSI, the global lines or a section, and
// the letter case rules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/core/options/profile_scanner.h"

namespace {

void inside(std::string_view text, std::string_view part) {
  if (part.empty()) return;
  if (part.data() < text.data() || part.data() + part.size() > text.data() + text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::array<bool, 256> leads{};
  for (unsigned b = 0x81; b <= 0x9F; ++b) leads[b] = true;  // code page 932's lead bytes
  for (unsigned b = 0xE0; b <= 0xFC; ++b) leads[b] = true;
  runcore::ProfileSearch search{"MAIN", "@ZEV_JOBDATE", (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, &leads};
  const char* last = text.data();
  auto in_order = [&](std::string_view part) {
    inside(text, part);
    if (!part.empty()) {
      if (part.data() < last) std::abort();
      last = part.data();
    }
  };
  runcore::for_each_profile_line(
      text, search, (flags & 8) != 0,
      [&](std::string_view key, std::string_view value) {
        if (key.empty()) std::abort();  // a line with nothing before "=" is skipped, never visited
        in_order(key);
        inside(text, value);
      },
      [&](std::string_view line) { in_order(line); });
  std::string_view value;
  if (runcore::find_profile_value(text, search, value) == runcore::ProfileFind::kFound) inside(text, value);
  return 0;
}
