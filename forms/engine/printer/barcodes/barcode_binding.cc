// The bar code library (module 20) and the postal bar code library (module
// 21), bound entry by entry by their names of the engine's string table at
// the first bar code that needs them and kept while the device is open. A
// missing entry unloads the library; the next bar code tries again.
#include <cstring>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/library_binding.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/session/engine_strings.h"

namespace formengine {
namespace {

constexpr int32_t kBarLibraryId = 20;
constexpr int32_t kPostalLibraryId = 21;

int32_t bind(WinDevtbl* dev, int32_t id, const uint32_t* strings, size_t count, ModHandle* library, void** entries,
             uint32_t* error, const char** label) {
  return bind_module_strings(dev->module, id, strings, count, library, entries, error, label);
}

}  // namespace

int32_t bind_postal_library(WinDevtbl* dev, uint32_t* error, const char** label) {
  return bind(dev, kPostalLibraryId, kPostEntryStrings, kPostEntries, &dev->bars.postal, dev->bars.postal_entries,
              error, label);
}

void release_bar_libraries(WinDevtbl* dev) {
  if (dev->bars.library != nullptr) ExZqModUnload(dev->bars.library);
  if (dev->bars.postal != nullptr) ExZqModUnload(dev->bars.postal);
  dev->bars.library = dev->bars.postal = nullptr;
  std::memset(dev->bars.entries, 0, sizeof dev->bars.entries);
  std::memset(dev->bars.postal_entries, 0, sizeof dev->bars.postal_entries);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr036_barcd(ZqErrCtx* ctx, WinDevtbl* dev, uint32_t* system_error) {
  const char* label = nullptr;
  *system_error = 0;
  if (bind(dev, kBarLibraryId, kBarEntryStrings, kBarEntries, &dev->bars.library, dev->bars.entries, system_error,
           &label) == 0)
    return 0;
  bar_trace(ctx, "zqfwr036_barcd", label, __LINE__, *system_error);
  return -1;
}
