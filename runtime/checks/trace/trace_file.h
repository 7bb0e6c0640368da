// The process's trace file (QTR1SSTR): two generations, ".trc" (current)
// and ".tro" (previous), in the run's code set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/files/file.h"
#include "runtime/checks/runchecks.h"

namespace runchecks {

inline constexpr size_t kTraceLineBytes = 2060;
inline constexpr size_t kTraceHeadingBytes = 244;
inline constexpr size_t kTraceHeldBytes = 1024;
inline constexpr size_t kTraceNameUnits = 512;
inline constexpr size_t kTracePathBytes = 4 * kTraceNameUnits + 8;

// The state hung from the PCB (PCB.trace_file_state), in process memory.
struct TRACE_FILE_STATE {
  platform::os::FileHandle file;        // the current generation
  int32_t generation_records;           // records in the current generation
  int32_t total_records;                // the number printed on each line
  char current_name[kTracePathBytes];   // UTF-8, NUL-terminated
  char previous_name[kTracePathBytes];
  uint16_t heading_length;              // converted, with CR LF
  uint8_t heading[kTraceHeadingBytes];
  uint16_t held_length;                 // 0: no line held
  uint8_t held_encoding;
  uint8_t held_text[kTraceHeldBytes];
  uint8_t open;                         // 1: the file is open
  uint8_t encoding;                     // TRACE_ANSI (no mark), TRACE_UTF8 (EF BB BF), TRACE_UTF16 (FF FE)
};

// The names of both generations for a file name (the option's value or the
// program's path): an extension after the last "/" or "\" is replaced.
struct TraceFileNames {
  std::u16string current;
  std::u16string previous;
};
TraceFileNames trace_file_names(std::u16string name);

// One line "THE INTERRUPTION WAS OCCURRED..." style: a numbered line of
// kind 2 whose ASCII text is built and written with nothing but write(2),
// taking no lock, for a signal handler. Nothing happens while the file is
// not open.
void write_line_in_signal_handler(PCB* pcb, const char* ascii);

}  // namespace runchecks
