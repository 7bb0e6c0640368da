// Input: converter, selector, mode, capacity, what to run (the own tables,
// a change between the EUC forms, or the library step alone or first), the
// two substitution texts (each a length byte and its bytes), then the
// source text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/engine/formdefs/conversion/euc_forms.h"
#include "forms/engine/formdefs/formdefs.h"
#include "outside/iconvbridge/entries.h"
#include "platform/os/libraries/dynamic_library.h"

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

// The stand-in opens the code-set converters for Shift JIS and EUC by
// name. They are held loaded for the whole run: a library unloaded would
// unmap coverage counters the fuzzer reads.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"codeconv1", "codeconv2"}) {
    platform::os::load_library(name, reinterpret_cast<const void*>(&LLVMFuzzerInitialize));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const Converter converter = kConverters[data[0] % 6];
  const auto selector = static_cast<uint16_t>(data[1] % 5);
  const uint8_t mode = data[2];
  const uint32_t capacity = data[3] % 24;
  const uint8_t run_kind = data[4] % 4;
  data += 5;
  size -= 5;
  const std::string single_substitute = take_text(data, size);
  const std::string double_substitute = take_text(data, size);
  std::vector<uint8_t> source(data, data + size);  // exactly the source: reads past it are caught
  std::vector<uint8_t> target(capacity + 8, kGuard);
  MiconvContext context{};
  uint32_t produced = 0;
  int32_t result = 0;
  switch (run_kind) {
    case 1: {
      // The changes between the EUC forms, fuzzed directly.
      formdefs::TextWriter out(target.data(), capacity, &produced);
      if ((mode & 0x10) != 0) formdefs::single_shift_to_compact(source.data(), static_cast<uint32_t>(source.size()), mode, out);
      else formdefs::compact_to_single_shift(source.data(), static_cast<uint32_t>(source.size()), mode, out);
      break;
    }
    case 2:
    case 3:
      // The library stand-in's code is linked here and its entries handed
      // to the context as a loaded library would give them (the library
      // itself, unloaded at the release, would unmap coverage counters).
      context.iconv_open_entry = reinterpret_cast<void*>(&iconvbridge::entry_open);
      context.iconv_ext_entry = reinterpret_cast<void*>(&iconvbridge::entry_settings);
      context.iconv_entry = reinterpret_cast<void*>(&iconvbridge::entry_convert);
      context.iconv_error_entry = reinterpret_cast<void*>(&iconvbridge::entry_error);
      context.iconv_close_entry = reinterpret_cast<void*>(&iconvbridge::entry_close);
      context.loaded = 1;
      [[fallthrough]];
    default: {
      const uint8_t method = run_kind == 2 ? 1 : run_kind == 3 ? 3 : 2;
      result = converter(source.data(), static_cast<uint32_t>(source.size()), target.data(), capacity, &produced,
                         selector, mode, single_substitute.c_str(), double_substitute.c_str(), method, &context);
      break;
    }
  }
  miconv_relase(&context);
  if (result < -4 || result > 3 || produced > capacity) std::abort();
  for (size_t i = capacity; i < target.size(); ++i) {
    if (target[i] != kGuard) std::abort();
  }
  return 0;
}
