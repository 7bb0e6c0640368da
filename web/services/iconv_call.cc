#include "web/services/iconv_call.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"
#include "web/websub.h"

namespace websub {
namespace {

constexpr uint32_t kInstallFolderRoom = 512;
constexpr size_t kScratch = 2048;

using IconvOpen = void* (*)(const char* to, const char* from);
using Iconv = size_t (*)(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left);
using IconvClose = int (*)(void* handle);

// The library named by the installation folder of the settings store: the
// folder's text directly followed by the file name, as the store keeps it.
platform::os::LibraryHandle installed_library() {
  using namespace platform::os;
  RegistryKey key;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\VANTOR\\Vantor", KeyAccess::kRead,
               key) != RegistryResult::kSuccess) {
    return nullptr;
  }
  char folder[kInstallFolderRoom + 1] = {};
  uint32_t size = kInstallFolderRoom;
  if (query_value(key, "insdir", nullptr, folder, &size) != RegistryResult::kSuccess) return nullptr;
  std::string path = std::string(folder, strnlen(folder, size)) + "vantoriconv.DLL";
  size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? library_file_name(path)
                                                : path.substr(0, slash + 1) + library_file_name(path.substr(slash + 1));
  return load_library(file);
}

}  // namespace

int32_t WBSUB_ICONV(const char* from_code, const char* to_code, const char** input, int32_t input_length,
                    char* output, int32_t* out_length) {
  using namespace platform::os;
  std::memset(output, 0, kIconvOutput);
  *out_length = 0;
  LibraryHandle library = installed_library();
  if (library == nullptr) library = load_library("iconvbridge.DLL", reinterpret_cast<const void*>(&WBSUB_ICONV));
  if (library == nullptr) return WBSUB_ICONV_FAILED;
  auto open = find_entry<IconvOpen>(library, "iconv_open");
  auto close = find_entry<IconvClose>(library, "iconv_close");
  auto convert = find_entry<Iconv>(library, "iconv");
  int32_t result = WBSUB_ICONV_FAILED;
  void* handle = open && close && convert ? open(to_code, from_code) : reinterpret_cast<void*>(-1);
  if (handle != reinterpret_cast<void*>(-1)) {
    char scratch[kScratch];
    char* out = scratch;
    size_t out_left = sizeof scratch;
    size_t in_left = input_length > 0 ? size_t(input_length) : 0;
    if (convert(handle, input, &in_left, &out, &out_left) != static_cast<size_t>(-1)) {
      size_t converted = sizeof scratch - out_left;
      size_t kept = converted > size_t(kIconvOutput) ? size_t(kIconvOutput) : converted;
      std::memcpy(output, scratch, kept);
      *out_length = static_cast<int32_t>(kept);
      result = converted > size_t(kIconvOutput) ? WBSUB_ICONV_CUT : 0;
    }
    close(handle);
  }
  free_library(library);
  return result;
}

}  // namespace websub
