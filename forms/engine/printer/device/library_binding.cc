/*
 * Binds a library and a list of its entry points as a unit: either all are found or none are kept.
 * bind_module does the loading and lookup, and bind_module_strings first turns string-table
 * numbers into names and passes them to it. The caller's library handle is the state between
 * calls: null means still to be bound, so a failed attempt can be repeated.
 */
#include "forms/engine/printer/device/library_binding.h"

#include <array>
#include <cstring>
#include <vector>

#include "forms/engine/session/engine_strings.h"

namespace formengine {
namespace {

constexpr size_t kEntryName = 32;
constexpr uint32_t kModuleNotFound = 126;
constexpr uint32_t kProcNotFound = 127;

}  // namespace

int32_t bind_module(ExZqTbl* module, int32_t id, const char* const* names, size_t count, ModHandle* library,
                    void** entries, uint32_t* error, const char** label) {
  if (*library != nullptr) return 0;
  const char* name = ExZqModGetName(module, id);
  if (name == nullptr || *name == '\0') {
    *error = kModuleNotFound;
    *label = "ExZqModGetName";
    return -1;
  }
  ModHandle loaded = ExZqModLoad(name, error);
  if (loaded == nullptr) {
    *label = "ExZqModLoad";
    return -1;
  }
  for (size_t i = 0; i < count; ++i) {
    entries[i] = ExZqModGetAddress(loaded, names[i], error);
    if (entries[i] == nullptr) {
      // Guarantees a nonzero error when the lookup reports none.
      if (*error == 0) *error = kProcNotFound;
      *label = "ExZqModGetAddress";
      ExZqModUnload(loaded);
      // Entries found before the missing one point into the unloaded library, so the whole array
      // is cleared.
      std::memset(entries, 0, count * sizeof(void*));
      return -1;
    }
  }
  *library = loaded;
  return 0;
}

int32_t bind_module_strings(ExZqTbl* module, int32_t id, const uint32_t* strings, size_t count, ModHandle* library,
                            void** entries, uint32_t* error, const char** label) {
  if (*library != nullptr) return 0;
  std::vector<std::array<char, kEntryName>> buffers(count);
  std::vector<const char*> names(count);
  for (size_t i = 0; i < count; ++i) {
    buffers[i].fill('\0');
    // Names are cut at 31 characters to keep the closing zero; a missing string leaves an empty
    // name.
    if (const char* text = engine_string(strings[i]); text != nullptr)
      std::strncpy(buffers[i].data(), text, kEntryName - 1);
    names[i] = buffers[i].data();
  }
  return bind_module(module, id, names.data(), count, library, entries, error, label);
}

}  // namespace formengine
