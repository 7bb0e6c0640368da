// Arbitrary bytes as a file name, a URL or a folder list: every output
// lands in a buffer of the 1,040 bytes callers give, so the sanitizer
// reports any byte written past it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/files/file_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t mode = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // up to the first NUL, as callers pass names
  const char* name = text.c_str();

  const int32_t url_length = ExZqFilUrlCheck(name);
  if (url_length < 0 || static_cast<size_t>(url_length) > text.size()) std::abort();
  ExZqFilFullpathCheck(name);
  std::vector<char> folder(kZqPathBuffer), base(kZqPathBuffer), extension(kZqPathBuffer), joined(kZqPathBuffer);
  ExZqFilSplitPath(name, folder.data(), base.data(), extension.data(), mode);
  ExZqFilCreatePath(folder.data(), base.data(), extension.data(), joined.data());
  ExZqFilCreatePath(name, name, name, joined.data());
  std::vector<char> entry(kZqPathBuffer);
  int entries = 0;
  for (const char* rest = name; rest != nullptr && entries < 1000; ++entries) {
    rest = ExZqFilGetDirName(rest, entry.data());
    if (rest != nullptr && (rest < name || rest > name + text.size())) std::abort();
  }
  return 0;
}
