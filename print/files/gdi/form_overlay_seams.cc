// The overlay steps of a document restart. Print files do not load overlay
// plug-ins or the overlay print library's settings yet: a PRINTMONITOR file
// keeps the library's settings as they are, and no plug-in leaves closing
// printer commands owing.

#include "print/files/gdi/form_setup.h"

namespace printfiles {

int32_t apply_overlay_library(PROGRAM_CONTROL_AREA*, std::string_view, GdiFileState*, PrinterSettings*) { return 0; }

int32_t send_owed_overlay_commands(GdiFileState*) { return 0; }

}  // namespace printfiles
