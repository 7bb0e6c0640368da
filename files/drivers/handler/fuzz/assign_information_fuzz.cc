// libFuzzer target of the handler's reading of ASSIGN values: the file name
// before the first comma outside double quotes, cleaned, the INF(path)
// element after the second and a CONCAT(...) list of member names. Values come from programs, options and files,
// so every byte string must be read without a fault, and what is found must
// lie within the value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/drivers/assign/concatenation_list.h"
#include "files/drivers/handler/access/handler_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace handlerdrivers;
  std::string_view value(reinterpret_cast<const char*>(data), size);
  auto length = static_cast<int32_t>(size);
  for (int32_t n = 0; n < 4; ++n) {
    int32_t comma = findComma(value.data(), length, n);
    if (comma >= length || (comma >= 0 && value[static_cast<size_t>(comma)] != ',')) __builtin_trap();
  }
  int32_t first = findComma(value.data(), length, 1);
  char cleaned[kCleanNameLimit + 1];
  int32_t cleaned_length = -1;
  if (cleanName(value.data(), first < 0 ? length : first, cleaned, &cleaned_length) == 0) {
    if (cleaned_length < 0 || cleaned_length > kCleanNameLimit || cleaned[cleaned_length] != '\0') __builtin_trap();
    if (std::memchr(cleaned, '"', static_cast<size_t>(cleaned_length)) != nullptr) __builtin_trap();
  }
  FileDescriptionBlock description{};
  FileControlBlock file{};
  file.description = &description;
  ACB acb{};
  acb.file = &file;
  std::string path;
  switch (findInformationFile(&acb, value, &path)) {
    case InformationFile::kFound:
      if (path.empty() || path.size() > static_cast<size_t>(kNameLimit) || value.find(path) == std::string_view::npos ||
          path.find_first_of(" )") != std::string::npos) {
        __builtin_trap();
      }
      break;
    case InformationFile::kMalformed:
      if (file.result_code != kInformationFileFailed) __builtin_trap();
      break;
    case InformationFile::kNone:
      if (file.result_code != 0) __builtin_trap();
      break;
  }
  recdrivers::ConcatenationList list = recdrivers::concatenation_list(value, kNameLimit);
  if (list.element != 0 && (list.element >= size || value[list.element - 1] != ',' ||
                            value.substr(list.element, 7) != "CONCAT(")) {
    __builtin_trap();
  }
  if (list.element == 0 && (list.usable || !list.names.empty())) __builtin_trap();
  for (std::string_view name : list.names) {
    if (name.data() < value.data() || name.data() + name.size() > value.data() + size) __builtin_trap();
    if (list.usable && (name.empty() || name.size() > static_cast<size_t>(kNameLimit))) __builtin_trap();
  }
  return 0;
}
