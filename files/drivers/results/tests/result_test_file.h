// A file of a program as the result tables' tests hand it to a driver's
// mapping: its description, its FileControlBlock with a work area, and two
// access paths (the prime ACB and one alternate or further member).
#pragma once

#include <cstring>
#include <string>

#include "files/drivers/recdrivers.h"

namespace recdrivers_testing {

struct ResultTestFile {
  FileDescriptionBlock description{};
  FileControlBlock block{};
  FileWorkArea area{};
  ACB acbs[2]{};
  // `detail`: the ten characters the detail text holds before the mapping.
  ResultTestFile(uint8_t mode, uint8_t record_flags, const char* detail = "          ") {
    description.record_flags = record_flags;
    block.description = &description;
    block.open_mode = mode;
    block.work_area = &area;
    std::memcpy(block.detail_text, detail, sizeof block.detail_text);
  }
  std::string detail() const { return std::string(block.detail_text, sizeof block.detail_text); }
};

}  // namespace recdrivers_testing
