// Session cookie values as clients present them: any bytes give a key or
// none, and a value that gives one is 32 letters the encoder makes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/session/session_cookie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const uint32_t keys[2] = {0x01234567u, 0x89ABCDEFu};
  std::optional<uint32_t> key = websub::session_key_of(value, keys);
  if (!key) return 0;
  if (size != websub::kSessionCookieValueLength) std::abort();
  uint8_t bytes[16];
  if (!websub::WBSUB_LETTER_DECODE(value.data(), sizeof bytes, bytes)) std::abort();
  std::string again(32, ' ');
  websub::WBSUB_LETTER_ENCODE(bytes, sizeof bytes, again.data());
  if (again != value) std::abort();
  if (!websub::same_in_constant_time(again, value)) std::abort();
  return 0;
}
