// Papers as a printer settings record names them: the paper codes that
// programs and printer drivers agree on (1 Letter, 9 A4, ...), the PWG names
// of the print system, and a printer's own list of papers with their codes
// and names, which the form set-up searches.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// Papers the print system knows but no code names get a code of their own:
// this one plus their place in the printer's list.
inline constexpr int32_t kFirstListedPaperCode = 256;
inline constexpr int32_t kPaperNameSize = 64;

// The code of a PWG paper name, 0 when none names it; the PWG name of a
// code, empty when the code names no paper the print system knows.
int32_t paper_code_of(std::string_view pwg_name);
std::string_view paper_name_of(int32_t code);

struct PrinterPaper {
  int32_t code;
  char name[kPaperNameSize];            // NUL-terminated, NULs to the end
};

// The papers of the file's printer, in its order: 0, or 99 with the last
// error set when the printer does not answer or lists none.
int32_t list_printer_papers(GdiFileState* state, std::vector<PrinterPaper>& papers);
// Whether the file's printer prints on both sides: 1 when it does, else 0.
int32_t printer_duplex(GdiFileState* state);
// The settings the next device context is made with: `devmode_saved` with
// its paper resolved into the paper's size and margins, into
// `devmode_work`. 0, or 99 with the last error set.
int32_t merge_printer_settings(GdiFileState* state);

}  // namespace printfiles
