// The print information of a text print file's assignment text: the
// destination printer, the print information file, the font table file and
// the print parameters of the ",PRTPARM(" group, and the stream kind and
// document name the options and the print information file give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PCB;

namespace printfiles {

// Stream kinds of a text print file.
enum class StreamKind : int32_t { kNone = 0, kLw = 4, kJw = 5, kSiaRwn = 6, kSiaTzd = 7 };

// The stream kind a value names: "LW", "JW", "SIA(RWN)", "SIA(TZD)" in
// either case; kNone otherwise.
StreamKind stream_kind_of(std::string_view value);

// What the walk over an assignment text finds.
struct AssignmentGroups {
  enum class Outcome { kParsed, kFontTableNotClosed, kPrintParametersBad } outcome = Outcome::kParsed;
  std::string printer_name;             // trailing commas removed
  std::string print_information;        // the ",INF(" group, empty when none
  bool font_group = false;              // a ",FONT(" group was there
  std::string font_table;
  std::string print_parameters;         // at most 63 characters
};

// Walks the text: the destination printer name is what stands from the
// ninth character (behind "PRTNAME:") up to the first ",,"; a text whose
// first ",," lies within the first eight characters, or that is shorter
// than nine characters, names no printer.
AssignmentGroups parse_assignment(std::string_view text);

// The print information of a file with its settings applied.
struct PrintInformation {
  AssignmentGroups groups;
  StreamKind stream = StreamKind::kNone;
  std::string environment;              // STREAMENV
  std::string document_name;
};

// Parses the text and applies @ZEV_STREAM, @ZEV_DocumentName,
// @ZEV_PrintFontTable and the print information file's keys.
PrintInformation read_print_information(PCB* pcb, std::string_view text);

}  // namespace printfiles
