#include "files/tools/window/keys/key_list_area.h"

#include <cstring>

#include "files/tools/window/keys/key_dialogs.h"

namespace filetoolwin {

std::vector<std::string> read_key_list(const char* area) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < kKeyListSize && area[at] != '\0') {
    size_t length = strnlen(area + at, kKeyListSize - at);
    if (at + length == kKeyListSize) break;  // no terminator within the area
    entries.emplace_back(area + at, length);
    at += length + 1;
  }
  return entries;
}

bool write_key_list(char* area, const std::vector<std::string>& entries) {
  size_t needed = 1;
  for (const std::string& entry : entries) needed += entry.size() + 1;
  if (needed > kKeyListSize) return false;
  char* out = area;
  for (const std::string& entry : entries) {
    std::memcpy(out, entry.data(), entry.size());
    out += entry.size();
    *out++ = '\0';
  }
  *out = '\0';
  return true;
}

}  // namespace filetoolwin
