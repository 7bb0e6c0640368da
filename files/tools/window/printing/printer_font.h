// The font a dump is printed in: the printer's face of caption text 328 (the
// last size the printer lists for it; an empty description when it has no
// such face), twelve points high at the printer's vertical resolution, and
// the line metrics of the page that follow from it.
#pragma once

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {

// Creates the font, selects it into the job's printer and sets the line
// height, page height and lines per page. False when the font cannot be made.
bool set_up_printer_font(PrintJob* job);
// Takes the font out of the printer and deletes it.
void delete_printer_font(PrintJob* job);

}  // namespace filetoolwin
