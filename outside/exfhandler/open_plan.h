// What the stand-in handler does with an OPEN, from the operation, the
// flags the access method puts in byte 25 and whether the file is there:
//
//   OUTPUT                       the file made or emptied, "00"
//   INPUT, present               opened, "00"
//   INPUT, absent, OPTIONAL      (0x80) opened with no records, "05"
//   INPUT, absent                "35"
//   I-O or EXTEND, present       opened, "00"
//   I-O or EXTEND, absent        (0x20, not OPTIONAL) "35"
//   I-O or EXTEND, absent        (OPTIONAL) the file made, "05"
#pragma once

#include <string>

#include "files/drivers/handler/external_file_handler.h"

namespace handler_store {

enum class OpenStep {
  kOpen,     // the file as it is
  kEmpty,    // the file made, or emptied
  kNoFile,   // open without a file: every READ is at the end
  kRefused,  // "35", nothing opened or made
};

struct OpenPlan {
  OpenStep step;
  const char* status;  // the answer when the step succeeds
};

// The file the record names, in `folder`.
std::string file_path(const std::string& folder, const HandlerFileRecord* record);

OpenPlan plan_open(const std::string& path, uint8_t operation, const HandlerFileRecord* record);

}  // namespace handler_store
