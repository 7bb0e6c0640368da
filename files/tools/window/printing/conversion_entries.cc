/*
 * Fills a table of function pointers by looking up names in two libraries that are already bound,
 * so this code needs no link to either.
 */
#include "files/tools/window/printing/conversion_entries.h"

#include "files/tools/filetools.h"
#include "platform/os/dynamic_library.h"

namespace filetoolwin {

ConversionEntries bound_conversion_entries() {
  ConversionEntries entries;
  if (FU0GJFMD() != 1) return entries;
  auto text_library = static_cast<platform::os::LibraryHandle>(FU0GJLB());
  auto byte_library = static_cast<platform::os::LibraryHandle>(FU0GJLB2());
  auto entry = [](platform::os::LibraryHandle library, const char* name, auto& slot) {
    // The cast takes its type from the slot, so the signature declared there must match the
    // exported function; the lookup goes by name alone.
    if (library != nullptr) slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(platform::os::find_symbol(library, name));
  };
  entry(text_library, "XCnv_Jeopen", entries.text_open);
  entry(text_library, "XCnv_Jeconv", entries.text_convert);
  entry(text_library, "XCnv_Jeclose", entries.text_close);
  entry(byte_library, "XCV_EBCJIS", entries.byte_from_ebcdic);
  return entries;
}

}  // namespace filetoolwin
