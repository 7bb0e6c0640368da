// The suffix search: the name completed by the first suffix of the
// settings store's list ("PMD;PXD;SMD" by default) under which the file is
// found, locally or through the URL access library.
#include <algorithm>
#include <cstring>
#include <string>

#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/read/read_steps.h"
#include "platform/os/settings/registry.h"

namespace formdefs {
namespace {

constexpr const char* kSuffixKey = "SOFTWARE\\Karnell\\FORM\\CurrentVersion";
constexpr const char* kSuffixValue = "VOVUZE_SUF";
constexpr const char* kDefaultSuffixes = "PMD;PXD;SMD";
constexpr uint32_t kSuffixLength = 3;
constexpr int32_t kNotFound = -209;
constexpr int32_t kNameTooLong = -212;

// The list into the first 256 bytes: the stored string, or the default
// when it is missing, not a string, empty or too long for 256 bytes.
void read_suffix_list(char* list) {
  using namespace platform::os;
  std::memset(list, 0, kSuffixListSize);
  RegistryKey key;
  bool stored = false;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), kSuffixKey, KeyAccess::kRead, key) ==
      RegistryResult::kSuccess) {
    uint32_t type = 0, size = kSuffixListSize;
    stored = query_value(key, kSuffixValue, &type, list, &size) == RegistryResult::kSuccess &&
             (type == kValueString || type == kValueExpandString) && size > 0 && size <= kSuffixListSize &&
             std::memchr(list, '\0', size) != nullptr && list[0] != '\0';
  }
  if (!stored) {
    std::memset(list, 0, kSuffixListSize);
    std::memcpy(list, kDefaultSuffixes, std::strlen(kDefaultSuffixes));
  }
}

// The end of the suffix at `at`: the next ";" (a lead byte of a Shift JIS
// double-byte character takes the byte after it along) or the end.
size_t suffix_end(const char* list, size_t at) {
  while (list[at] != '\0' && list[at] != ';') {
    const auto lead = static_cast<uint8_t>(list[at]);
    const bool double_byte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    at += double_byte && list[at + 1] != '\0' ? 2 : 1;
  }
  return at;
}

}  // namespace

int32_t fcsuffixsearch(FormDefRequest* request, FormDefError* error, uint8_t** buffer, char** caller_name) {
  *caller_name = request->name;
  if (request->name == nullptr) return refuse(error, kInvalidRequest);
  // The completed name must fit in the buffer's second half with its
  // suffix and terminator: a longer name is refused before it is copied.
  const size_t n = std::strlen(request->name);
  if (n > kLongestSearchedName) return refuse(error, kNameTooLong);
  void* handle = nullptr;
  *buffer = static_cast<uint8_t*>(fralloc(kSuffixBufferSize, &handle));
  if (*buffer == nullptr) return refuse(error, kNoMemory);
  char* list = reinterpret_cast<char*>(*buffer);
  char* name = list + kSuffixListSize;
  read_suffix_list(list);
  std::memcpy(name, request->name, n);
  request->name = name;
  for (size_t at = 0; list[at] != '\0';) {
    const size_t end = suffix_end(list, at);
    const size_t length = std::min<size_t>(end - at, kSuffixLength);
    name[n] = '.';
    std::memcpy(name + n + 1, list + at, length);
    name[n + 1 + length] = '\0';
    if (fcsexists(name, request->url_parameters) == 0) {
      if ((request->flags & 2) != 0) std::memcpy(*caller_name + n, name + n, length + 2);
      return 0;
    }
    if (list[end] == '\0' || list[end + 1] == '\0') break;
    at = end + 1;
  }
  request->name = *caller_name;
  frfree(*buffer, handle);
  *buffer = nullptr;
  return refuse(error, kNotFound);
}

}  // namespace formdefs
