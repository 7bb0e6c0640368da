// What the presentation destinations' stand-ins share (queuedriver,
// qolndriver, vrkedriver, vqmbridge, jobcheck, printcallback,
// printjobbridge): a journal of the calls they receive and the answers a
// test scripts for each routine. Every stand-in exports the three entries
// below; a test reaches them by loading the same library file.
//
// An answer is a list of "key=value" words separated by spaces (values hold
// no spaces; "_" in a data value stands for a space):
//   rc=N        the routine's result (default 0)
//   detail=XXXX the detail code written to the status area
//   status=XX   the status written to status-area offset 54
//   data=TEXT   READ: the record received
//   len=N       READ: the record length answered (default: data's length)
//   item5=C     the item at status-area offset 5
//   err=N       the error code at PSCA offset 96
//   form=NAME   the form name answered, unit=NAME the unit name
//   word=N, number=N, sys=N: the numbers of the queue driver and VQM bridge
//   cell2=N     READ: the address put into the resume descriptor's cell 2
//   dest=NAME, format=NAME, kind=XX: the logical destination, format name
//               (the long one when the program has one) and message kind
//               given back
//   show=items  the journal line also shows the items the call received
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "print/files/spooldriver/spooldriver.h"

#define DESTINATION_SCRIPT_API extern "C" __attribute__((visibility("default")))

DESTINATION_SCRIPT_API void standin_reset(void);
DESTINATION_SCRIPT_API void standin_script(const char* routine, const char* answer);
// The calls so far, one line each.
DESTINATION_SCRIPT_API const char* standin_journal(void);

namespace destination_script {

class Answer {
 public:
  explicit Answer(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> text(const char* key) const;
  int64_t number(const char* key, int64_t otherwise) const;

 private:
  std::string text_;
};

// The next scripted answer of `routine` (an empty one when none is left).
Answer next_answer(const char* routine);
void record(const std::string& line);

// A routine-table destination's call: journals "routine OPER record-or-name
// destination" (a NUL shown as '.'), then applies the answer's detail, status, item 5 and, for
// READ, the record; answers rc.
int32_t act_on_psca(const char* routine, PSCA* psca);

}  // namespace destination_script
