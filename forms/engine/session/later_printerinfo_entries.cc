#include "forms/engine/session/later_printerinfo_entries.h"

#include "forms/platform/printplatform.h"

namespace formengine {

void* printerinfo_entry(const char* name) {
  uint32_t error = 0;
  printplatform::ModHandle library = ExZqModLoad("libprinterinfo.so", &error);
  if (library == nullptr) return nullptr;
  void* entry = ExZqModGetAddress(library, name, &error);
  ExZqModUnload(library);  // the engine links the library: it stays loaded
  return entry;
}

}  // namespace formengine
