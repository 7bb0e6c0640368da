// Request bytes through the older CGI interface's coding rules: the URL
// decoder over an encoded field, the encoder over a plain one, the end
// search over a query-string field, and the classifier over classification
// data. Each field is exactly as wide as in the internal area, so the
// sanitizer sees any read or write past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/url_codec.h"

namespace {

template <size_t N>
std::unique_ptr<char[]> field_of(const uint8_t* data, size_t size, char pad) {
  auto field = std::make_unique<char[]>(N);
  std::memset(field.get(), pad, N);
  std::memcpy(field.get(), data, size < N ? size : N);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto encoded = field_of<1024>(data, size, ' ');
  auto plain = std::make_unique<char[]>(2048);
  size_t decoded = oldcgi::url_decode(encoded.get(), 1024, plain.get());
  if (decoded > 1024) __builtin_trap();

  auto source = field_of<2048>(data, size, ' ');
  auto out = std::make_unique<char[]>(2048);
  if (oldcgi::url_encode(source.get(), 2048, out.get(), 2048) > 2048) __builtin_trap();

  auto query = field_of<2048>(data, size, size % 2 ? ' ' : 'q');
  int32_t length = oldcgi::query_length(query.get(), 2048, [](int32_t) {});
  if (length < 0 || length > 2048) __builtin_trap();

  auto area = std::make_unique<WBSUB_CGI_INTERNAL_AREA>();
  std::memset(area.get(), 0, sizeof *area);
  std::memcpy(area->classification, data, size < sizeof area->classification ? size : sizeof area->classification);
  area->conversion.source_length = static_cast<int16_t>(size < 1024 ? size : 1024);
  WBSUB_CGI_A011(&area->status, &area->CGI_LANG_RESULT, &area->conversion);
  return 0;
}
