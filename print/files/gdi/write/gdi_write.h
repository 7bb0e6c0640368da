// The WRITE path of the GDI print driver: the internal failure codes its
// steps answer and their report, the line model that moves the line and
// ejects pages, the start of a page, and the drawing of a record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// Internal failure codes between the WRITE's steps (report_print_failure
// turns them into the file's status).
inline constexpr int32_t kPrintNoSpace = 12;        // 23 "*NO SPACE*", the file's boundary bit set
inline constexpr int32_t kPrintRunEnds = 24;        // the run unit ends at once (exit code 255, no message)
inline constexpr int32_t kPrintFcbRejected = 96;    // 116 "FCB"
inline constexpr int32_t kPrintOverlayFailed = 97;  // 115 "FOVL"
inline constexpr int32_t kPrintNoMemory = 98;       // 39 "*NO MEMOR*"
inline constexpr int32_t kPrintSystemFailure = 99;  // 4 with "FDBK=%lX" of the last error
inline constexpr int32_t kPrintLoadFailed = 100;    // 4 "LOAD"
inline constexpr int32_t kPrintConversion = 101;    // 128, "CNVER=%lX" already set
// draw_print_line's own answers.
inline constexpr int32_t kPrintIndexOutOfRange = 16;  // 97
inline constexpr int32_t kPrintNoFont = 28;           // 104 "FONT"

// Sets the file's status for a failure code, hands it to QTR5IOER
// (request 256) and releases the long detail text; -1. Code 24 ends the
// run unit instead.
int32_t report_print_failure(int32_t code, PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// Hands the status, as it is, to QTR5IOER (request 256); -1.
int32_t report_print_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// value * 10 + digit over `length` characters, unchecked.
uint32_t digits_to_number(uint32_t length, const char* text);

// The name of a new document: the page state's, else the program's (at
// most `program_name_limit` characters).
std::string document_name(const GdiFileState* state, size_t program_name_limit);
// Starts the file's print document with that name: a job asking for the
// settings the device context was made with, and the context's document.
// 0, or 99 with the last error set.
int32_t start_document(GdiFileState* state, std::string_view name);

// The page state's text settings (transparent background, the alignment),
// which the device context loses at a page boundary.
void apply_text_settings(GdiFileState* state);
// Starts a page (the requested empty page first): 0, or 99.
int32_t start_print_page(GdiFileState* state);
// The form overlay printed at the start of a page through the overlay
// plug-in (request 8; form_overlay_plugin.cc): 0, or 97 to 100.
int32_t print_page_overlay(PROGRAM_CONTROL_AREA* area, GdiFileState* state, const char* name, int32_t request);

// One move of the line, as the WRITE's advancing byte asks for it.
struct LineMove {
  uint8_t kind;                         // 0, 6: `count` lines; 1: channel; 5: channel 1; others: one line
  uint32_t count;
  uint32_t channel;
  bool started_first_page;              // this WRITE started the document's first page itself
};

bool fcb_lines(const GdiFileState* state);
bool text_top_aligned(const GdiFileState* state);
// The page model of the first WRITE: page length, first line and y.
void set_up_page_model(GdiFileState* state);
// The first line whose height a non-uniform FCB move adds, from the line.
void set_accumulation_start(GdiFileState* state);
// Moves the line in the file's line model, ejecting where the page
// overflows: 0 or a failure code.
int32_t move_line(PROGRAM_CONTROL_AREA* area, GdiFileState* state, const LineMove& move);
// Whether the binding shift applies to the current (or next) page.
bool binding_shift_applies(const GdiFileState* state);
// How far up from where the page model puts them the lines are drawn: a
// page longer than the sheet below the printable area's top (an 11-inch
// form on a Letter sheet with a quarter-inch margin) is laid from higher
// up, at most from the sheet's top edge, so that its last lines stay on
// the sheet. 0 for a page that fits, and in FCB mode with the origin at
// the paper corner, whose lines are measured from that edge already.
int32_t sheet_shift(const GdiFileState* state);
// x at the start of a line: the origin, less the physical offset (FCB mode,
// origin at the paper corner) and the binding shift.
int32_t line_start_x(const GdiFileState* state);

// Draws the record at x, y and moves x past it: 0 or a failure code (16,
// 28, 99, 101, or -1 when the font routines already set the status).
int32_t draw_print_line(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace printfiles
