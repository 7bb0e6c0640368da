// The sequential driver over the external handler (QTR5VSQF): its file
// work area, one ACB and RPL per member of a concatenated file, and the
// record operations that call the handler through a member's ACB.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/drivers/handler/frame/handler_frame.h"

namespace handlerdrivers {

struct HandlerMember {
  ACB acb;
  RPL rpl;
};

struct SequentialHandlerArea {
  FileWorkArea header;                  // eye-catcher "VSEQ"
  uint16_t current_member;              // the member READ takes records from
  uint16_t member_count;
  uint32_t rpl_word;                    // the RPLs' record-number word
  HandlerMember* members;               // behind this head, in the FWA
};

inline SequentialHandlerArea* sequential_handler_area(const FileControlBlock* file) {
  return static_cast<SequentialHandlerArea*>(file->work_area);
}

// A concatenation named by the ASSIGN value (CONCAT(name ...), as for
// native files): the CONCAT flag, the member count and the value in a name
// block that lives until the end of the OPEN. False, with 157
// "INV-ASSIGN", when the list cannot be used.
bool read_concatenation(const Frame& frame, FileControlBlock* file);

// The frame's description of the sequential handler driver.
extern const NativeDriver kSequentialHandlerDriver;

}  // namespace handlerdrivers
