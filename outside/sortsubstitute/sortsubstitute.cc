// A sort library named in the settings store, as the SORT statements call
// it: it records the interface word, the character code kind, the memory
// size, parameter byte 9 and the two extras of each rnoxopen (and, apart,
// the type code and order of each key it was given), and forwards
// to recordcollator (code kind 240 becomes 237 there, and the key types
// only such a library knows become plain byte keys).
#include <cstdio>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "sort/recordcollator.h"

namespace {

std::string recorded;
std::string recorded_keys;

template <typename Entry>
Entry engine_entry(const char* name) {
  static void* engine = platform::os::load_installed_library("recordcollator", &recorded, nullptr);
  return engine ? platform::os::find_entry<Entry>(engine, name) : nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t rnoxthrsafe() { return 1; }

__attribute__((visibility("default"))) const char* SortSubstituteRecord() { return recorded.c_str(); }

// "type/order" of each key of each rnoxopen, blank-separated, ";" after each open.
__attribute__((visibility("default"))) const char* SortSubstituteKeys() { return recorded_keys.c_str(); }

__attribute__((visibility("default"))) int32_t rnoxopen(uint32_t interface_word, SortEntryVector* entries,
                                                        const SortParameterBlock* parameters,
                                                        SortResultBlock* result, const SortKeyList* keys,
                                                        void* extra1, void* extra2) {
  char line[160];
  const void* list = extra1 ? *static_cast<void**>(extra1) : nullptr;
  std::snprintf(line, sizeof line, "open %08X kind %u memory %u byte9 %u list %s zero %s;", interface_word,
                parameters->code_kind, parameters->memory_size, parameters->unused9, list ? "set" : "none",
                extra2 && *static_cast<void**>(extra2) == nullptr ? "yes" : "no");
  recorded += line;
  // Keys of the code-set kinds only such a library knows (177 the maker's
  // code, 215 Unicode text) are compared byte by byte by the engine.
  SortKeyList key_list{};
  key_list.count = keys->count;
  for (uint32_t i = 0; i < key_list.count && i < 64; ++i) {
    key_list.keys[i] = keys->keys[i];
    recorded_keys += (i == 0 ? "" : " ") + std::to_string(keys->keys[i].type) + "/" +
                     std::to_string(keys->keys[i].order);
    if (key_list.keys[i].type == 177 || key_list.keys[i].type == 215) key_list.keys[i].type = 161;
  }
  recorded_keys += ";";
  SortParameterBlock forwarded = *parameters;
  if (forwarded.code_kind == 240) forwarded.code_kind = 237;
  forwarded.memory_size = 0;
  auto open = engine_entry<decltype(&rnoxopen)>("rnoxopen");
  return open ? open(interface_word, entries, &forwarded, result, &key_list, extra1, extra2) : -2;
}

__attribute__((visibility("default"))) int32_t rnoxclse(uint32_t interface_word, SortEntryVector* entries,
                                                        const SortParameterBlock* parameters,
                                                        SortResultBlock* result) {
  recorded += "close;";
  auto close = engine_entry<decltype(&rnoxclse)>("rnoxclse");
  return close ? close(interface_word, entries, parameters, result) : -1;
}

}  // extern "C"
