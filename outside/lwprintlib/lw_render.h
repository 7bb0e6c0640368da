// What the stand-in makes of a forms engine's library session: its pages
// drawn with cairo into a PDF document, which at the session's end goes to
// a printer through CUPS with the options of the session's lp line.
//
// LWPRINTLIB_PRINT=CUPS sends each ended session's document to the printer
// its lp line names (-d; else the default one), from the print system or
// the COBPLAT_PRINTERS file; LWPRINTLIB_KEEP names a folder that keeps a
// copy of each document (lw-<handle>.pdf). With neither nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lwprintlib {

// The values of an lp command line, taken apart word by word as a shell
// would quote them (single quotes, '\'' inside them, double quotes and
// backslashes) but never run: -d destination, -n copies, -t title, -o
// options (nobanner), -s, -c and -y are known, anything else is ignored.
struct LpLine {
  std::string destination;
  int copies = 0;
  std::string title;
  bool no_banner = false;
  std::vector<std::string> options;  // -o values other than nobanner
};
std::vector<std::string> lp_words(const std::string& line);
LpLine parse_lp_line(const std::string& line);

// Whether a session's pages are to be drawn (LWPRINTLIB_PRINT or
// LWPRINTLIB_KEEP set).
bool drawing_asked();

}  // namespace lwprintlib

// The session hooks of the drawing library (liblwprintrender.so, loaded by
// the stand-in only when drawing is asked for, so that sessions that do not
// draw never load cairo and CUPS).
extern "C" {
void lwprintrender_started(uint32_t handle, const char* lp_line);
void lwprintrender_size(uint32_t handle, int size_1440);
void lwprintrender_text(uint32_t handle, int32_t x, int32_t y, const uint8_t* bytes, uint32_t length);
void lwprintrender_lines(uint32_t handle, const int32_t* points, int count);
void lwprintrender_page(uint32_t handle);
// Ends the document; without a cancel it is printed. 0, or the error
// number the session's mgeterr then reports.
int32_t lwprintrender_ended(uint32_t handle, int cancelled);
}
