// Feeds arbitrary bytes to the HTTP reply header reader line by line, as
// the transfer hands them over.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/aux/netfetch/formats/reply_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  netfetch::ReplyHeaders headers;
  while (!input.empty()) {
    size_t end = input.find('\n');
    size_t length = end == std::string_view::npos ? input.size() : end + 1;
    if (headers.feed(input.substr(0, length))) {
      (void)headers.content_length();
      (void)headers.location();
      headers.restart();
    }
    input.remove_prefix(length);
  }
  return 0;
}
