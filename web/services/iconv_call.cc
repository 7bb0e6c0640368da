#include "web/services/iconv_call.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "web/services/iconv_location.h"
#include "web/websub.h"

namespace websub {
namespace {

constexpr size_t kScratch = 2048;

}  // namespace

int32_t WBSUB_ICONV(const char* from_code, const char* to_code, const char** input, int32_t input_length,
                    char* output, int32_t* out_length) {
  using namespace platform::os;
  std::memset(output, 0, kIconvOutput);
  *out_length = 0;
  std::optional<std::string> installed = installed_iconv_library();
  LibraryHandle library = installed ? load_library(*installed) : nullptr;
  if (library == nullptr) library = load_library(kIconvFallbackLibrary, reinterpret_cast<const void*>(&WBSUB_ICONV));
  if (library == nullptr) return WBSUB_ICONV_FAILED;
  auto open = find_own_entry<IconvOpen>(library, "iconv_open");
  auto close = find_own_entry<IconvClose>(library, "iconv_close");
  auto convert = find_own_entry<Iconv>(library, "iconv");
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
