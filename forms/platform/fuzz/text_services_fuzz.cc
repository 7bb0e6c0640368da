// Conversion requests and string operations over arbitrary text of every
// code set. Each target is exactly as large as its path can need for the
// source, so the sanitizer reports any byte written past it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/platform/printplatform.h"

namespace {

ExZqTbl* context() {
  static ExZqTbl* opened = [] {
    uint32_t error = 0;
    ExZqTbl* c = ExZqModOpen(&error);
    if (c == nullptr) std::abort();
    return c;
  }();
  return opened;
}

bool ucs2(uint8_t code) { return code == 6 || code == 7; }
bool system(uint8_t code) { return code == 0 || code == 255; }
bool library(uint8_t code) { return (code >= 1 && code <= 4) || code == 11; }

// The most bytes the path from `from` to `to` writes for n source bytes,
// the terminator included. A substitution character of UTF-8 sources may
// take two UCS-2 units (a double-byte form of two single bytes) for one
// bad byte.
size_t target_size(uint8_t from, uint8_t to, size_t n, bool substituting) {
  constexpr size_t kLargestUcs2 = 65534;
  const size_t utf8_ucs2 = substituting ? 4 * n : 2 * n;
  const size_t ucs2_of_source = library(from) ? kLargestUcs2
                                : ucs2(from)  ? n
                                : from == 8   ? std::min(utf8_ucs2, kLargestUcs2)
                                              : 2 * n;
  if (ucs2(to)) {
    if (library(from)) return 65536;
    if (system(from)) return std::min<size_t>(2 * n + 2, 65536);
    if (from == 8) return utf8_ucs2 + 2;
    return ucs2(from) ? n + 2 : 2 * n + 2;
  }
  if (to == 8) return from == 8 ? n + 1 : 3 * (ucs2_of_source / 2) + 1;
  if (to == 10) return from == 10 ? n + 1 : 2 * ucs2_of_source + 1;
  if (system(to)) return from == 255 && to == 255 ? n + 1 : ucs2_of_source + 1;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  ExZqTbl* c = context();
  const uint8_t from = data[0], to = data[1];
  ZqCodConvRequest request{};
  request.source_code = from;
  request.target_code = to;
  request.substitution_switch = data[2] & 1;
  request.substitution_form = data[2] >> 1 & 3;
  request.single_substitute[0] = data[3];
  request.double_substitute[0] = data[4];
  request.double_substitute[1] = data[5];
  // A source of the given bytes, or, with flag 0x80, repeated up to the
  // sizes around the conversion areas' limits.
  std::vector<uint8_t> source(data + 6, data + size);
  if ((data[2] & 0x80) != 0 && !source.empty()) {
    const size_t lengths[] = {32767, 32768, 65534, 65536, 65538};
    const size_t wanted = lengths[data[3] % 5];
    while (source.size() < wanted) source.push_back(source[source.size() % (size - 6)]);
    source.resize(wanted);
  }
  const size_t room = target_size(from, to, source.size(), request.substitution_switch == 1);
  auto* target = static_cast<uint8_t*>(std::malloc(room));
  request.source = source.data();
  request.source_length = static_cast<uint32_t>(source.size());
  request.target = target;
  const int32_t result = ExZqCodStrConv(c, &request);
  if (result > 0 || (result == 0 && request.produced >= room)) std::abort();
  std::free(target);

  // The same bytes as a terminated text of every code set, and the string
  // operations over them.
  std::vector<char> text(source.begin(), source.begin() + static_cast<long>(std::min<size_t>(source.size(), 9000)));
  text.resize(text.size() + 8, '\0');
  const int32_t n = static_cast<int32_t>(std::strlen(text.data()));
  uint8_t shift = 0;
  for (uint8_t code_set : {0, 1, 2, 6, 7, 8, 10, 11}) ExZqStrCharType(c, text.data(), data[2], &shift, code_set);
  int32_t narrow = 0, wide = 0;
  ExZqStrCharCount(c, text.data(), n, &narrow, &wide);
  ExZqStrCharCountUCS2(c, text.data(), n, &narrow, &wide);
  ExZqStrCntBackSpace(c, text.data(), n);
  ExZqStrCheckSpace(c, text.data(), n, data[1]);
  ExZqStrCompi(c, text.data(), text.data());
  std::vector<char> buffer(text.begin(), text.end());
  buffer.resize(buffer.size() + 8192, '\0');
  ExZqStrChange(c, buffer.data(), "\x81\x40", "  ", n);
  return 0;
}
