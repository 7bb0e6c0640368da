// Input: converter, selector, mode, capacity, what to run, the two substitution
// texts (each a length byte and its bytes), then the source text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/engine/formdefs/conversion/euc_forms.h"
#include "forms/engine/formdefs/formdefs.h"

namespace {

using Converter = int32_t (*)(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t*, uint16_t, uint8_t,
                              const char*, const char*, uint8_t, MiconvContext*);
constexpr Converter kConverters[] = {ebymktosjis, sjistoebymk, ebymktoeuc, euctoebymk, sjistoeuc, euctosjis};
constexpr uint8_t kGuard = 0xA5;

std::string take_text(const uint8_t*& data, size_t& size) {
  if (size == 0) return {};
  size_t length = data[0] % 4;
  ++data;
  --size;
  if (length > size) length = size;
  std::string text(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const Converter converter = kConverters[data[0] % 6];
  const auto selector = static_cast<uint16_t>(data[1] % 5);
  const uint8_t mode = data[2];
  const uint32_t capacity = data[3] % 24;
  const bool change_euc_form = data[4] % 2 != 0;
  data += 5;
  size -= 5;
  const std::string single_substitute = take_text(data, size);
  const std::string double_substitute = take_text(data, size);
  std::vector<uint8_t> source(data, data + size);  // exactly the source: reads past it are caught
  std::vector<uint8_t> target(capacity + 8, kGuard);
  MiconvContext context{};
  uint32_t produced = 0;
  // The own tables (method 2); the library path is the stand-in's own
  // code, and loading it would unmap coverage counters the fuzzer reads.
  // Its changes between the EUC forms are this library's: fuzzed directly.
  int32_t result = 0;
  if (change_euc_form) {
    formdefs::TextWriter out(target.data(), capacity, &produced);
    if ((mode & 0x10) != 0) formdefs::single_shift_to_compact(source.data(), static_cast<uint32_t>(source.size()), mode, out);
    else formdefs::compact_to_single_shift(source.data(), static_cast<uint32_t>(source.size()), mode, out);
  } else {
    result = converter(source.data(), static_cast<uint32_t>(source.size()), target.data(), capacity, &produced,
                       selector, mode, single_substitute.c_str(), double_substitute.c_str(), 2, &context);
  }
  miconv_relase(&context);
  if (result < -2 || result > 3 || produced > capacity) std::abort();
  for (size_t i = capacity; i < target.size(); ++i) {
    if (target[i] != kGuard) std::abort();
  }
  return 0;
}
