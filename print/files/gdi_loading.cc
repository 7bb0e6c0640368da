// The GDI print driver's entries as libprintfiles.so exports them. The
// driver itself is libprintgdi.so, built from gdi/ with the drawing and
// printing layers it needs, whose libraries (cairo, fontconfig, the CUPS
// client and theirs) a program that prints text files only would otherwise
// load at its start. Each entry here loads the driver at its first call (the
// hub's first GDI OPEN, in practice) and passes the call on; the driver stays
// loaded for the rest of the process, as the file states and the routines
// it leaves in control blocks and work areas are its own.
#include <cstdint>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/printfiles.h"
#include "runtime/core/runcore.h"

namespace {

struct GdiDriver {
  decltype(&QTR5PGDI) main = nullptr;
  decltype(&QTR5PGDI_ywrotsqa) write = nullptr;
  decltype(&QTR5PGDI_yclosee) close = nullptr;
  decltype(&QTR5PGDI_yrunfinl) run_end = nullptr;
  decltype(&QTR5ENUM) enumerate = nullptr;
};

template <typename Entry>
void bind(platform::os::LibraryHandle library, const char* name, Entry& entry) {
  entry = platform::os::find_entry<Entry>(library, name);
}

// The driver's entries, all of them or none (the library is missing or
// incomplete: an installation fault).
const GdiDriver& gdi_driver() {
  static const GdiDriver driver = [] {
    GdiDriver found;
    uint32_t error = 0;
    platform::os::LibraryHandle library =
        platform::os::load_installed_library("printgdi", reinterpret_cast<const void*>(&gdi_driver), &error);
    if (library == nullptr) return found;
    bind(library, "QTR5PGDI", found.main);
    bind(library, "QTR5PGDI_ywrotsqa", found.write);
    bind(library, "QTR5PGDI_yclosee", found.close);
    bind(library, "QTR5PGDI_yrunfinl", found.run_end);
    bind(library, "QTR5ENUM", found.enumerate);
    if (found.main && found.write && found.close && found.run_end && found.enumerate) return found;
    platform::os::free_library(library);
    return GdiDriver{};
  }();
  return driver;
}

}  // namespace

// Without the driver the slot answers as the core's routine vector does for
// a library that is not there.
int32_t QTR5PGDI(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  const GdiDriver& driver = gdi_driver();
  if (driver.main == nullptr) return static_cast<int32_t>(COB_VECTOR_NOT_PRESENT);
  return driver.main(area, code_or_file, list);
}

// The other entries are reached only through a file the driver opened, so
// the driver is there; the answers without it are the entries' "nothing
// done" ones.
void* QTR5PGDI_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  const GdiDriver& driver = gdi_driver();
  return driver.write ? driver.write(area, file) : nullptr;
}

int32_t QTR5PGDI_yclosee(void* owner, FileWorkArea* work_area, int32_t code) {
  const GdiDriver& driver = gdi_driver();
  return driver.close ? driver.close(owner, work_area, code) : 0;
}

int32_t QTR5PGDI_yrunfinl(PCB* pcb) {
  const GdiDriver& driver = gdi_driver();
  return driver.run_end ? driver.run_end(pcb) : 0;
}

int32_t QTR5ENUM(const void* face, const void* metrics, uint32_t font_type, void* state) {
  const GdiDriver& driver = gdi_driver();
  return driver.enumerate ? driver.enumerate(face, metrics, font_type, state) : 0;
}

void QTR5PDIR(void) {}
