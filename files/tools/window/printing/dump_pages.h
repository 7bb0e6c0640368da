// The printed pages of a dump: lines at the left margin one below the
// other (line 1 the first of a page), a page header at the top of every
// page, and a new page once the lines per page are used.
#pragma once

#include <string>
#include <string_view>

#include "files/tools/window/printing/print_job.h"
#include "files/tools/window/records/record_dump_line.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

inline constexpr std::u16string_view kDumpColumnHeader =
    u"[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF";

// The header of the job's current page: "Page: n", the record format and
// organization of the file, its name and the code set.
std::string page_header_text(const PrintJob* job);

// The printed line of the record's 16 bytes from `offset` (a multiple of
// 16): "%08lX " of the offset, a cell of two hexadecimal digits and a blank
// for each byte, and the bytes as characters, 73 columns with blanks after
// the record's last byte.
std::u16string dump_line_text(const PrintJob* job, uint32_t offset, const RecordCharacters& characters);

// Prints `text` on the current line and moves to the next; once the lines
// of the page are used the page ends (page_end).
void print_dump_line(PrintJob* job, std::u16string_view text);
void print_empty_line(PrintJob* job);

// Ends the page (its result kept in pageEndResult), starts the next, and
// prints its header and an empty line.
void page_end(PrintJob* job);

// Starts the first page: its header and an empty line.
void print_first_page_header(PrintJob* job);

// The progress line tells the number of the record now printed, and the
// column header is printed.
void start_record(PrintJob* job, platform::ui::WindowHandle progress);

// The record's bytes as dump lines. The progress dialog's messages are let
// through after every line; false as soon as the user cancelled or a page
// end failed.
bool print_record_bytes(PrintJob* job, const RecordCharacters& characters, platform::ui::WindowHandle progress);

}  // namespace filetoolwin
