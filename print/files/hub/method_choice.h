// The print method of an assignment text: the stream chosen by the print
// information file's STREAM key or the @ZEV_STREAM option, else the output
// its PRTOUT key names.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/printfiles.h"

namespace printfiles {

// choose_print_method's answer when the text names a print information file
// longer than a print file can keep: the file is refused as not assigned.
inline constexpr int32_t kPrintInformationNameTooLong = -1;

// The PRINT_METHOD of an assignment text (option value, name, or the text
// built from @ZEV_PrintInfoFile); `stream_kind` is @ZEV_STREAM's (0, 4, 16).
int32_t choose_print_method(const char* text, int32_t length, PROGRAM_CONTROL_AREA* area, int32_t stream_kind);

// @ZEV_STREAM at an OPEN: 4, 16 or 0.
int32_t read_stream_kind(PCB* pcb);

// Whether a text starts with a port name ("LPT" or "COM" in capitals, a digit
// 1 to 9, ":") or a printer name prefix ("PRTNAME:", letters in either case):
// a Windows printer. Only the text's own length is looked at.
bool names_printer_device(std::string_view text);

}  // namespace printfiles
