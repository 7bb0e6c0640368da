// The form set-up of a GDI print file: a print control record written to
// the file sets the printer's settings (copies, paper, orientation, scale,
// sides) and the page model (FCB, lines per inch, page length, top skip,
// origin, binding shift), then restarts the print document so that they
// hold from its first page on.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// Checks and applies the file's print control record `record` (as the
// program wrote it, or converted from EBCDIC). 0, the number of the first
// field in error (1 to 30, nothing changed), or a failure code: 96 an FCB
// that cannot be read, 97 to 100 from the overlay printing, 98 no memory,
// 99 a printer call failed (the last error set).
int32_t set_up_form(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, std::string_view record);

// Ends the page and the document in progress, puts the page model at the
// top of a new page, makes a new device context with the edited settings
// and starts a new document named `document_name` (empty: the page state's
// or the program's name); an overlay name that is not blank starts its
// first page and prints the overlay. 0, 99 (the last error set; the file
// then has no device context), or the overlay printing's answer.
int32_t restart_print_document(PROGRAM_CONTROL_AREA* area, GdiFileState* state, std::string_view record,
                               char (&overlay_name)[4], std::string_view document_name);

}  // namespace printfiles
