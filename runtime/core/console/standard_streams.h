// Where SYSIN and SYSOUT go, and the file block of a stream assigned to a
// file. ACCEPT FROM SYSIN and DISPLAY UPON SYSOUT decide the target once per
// process from their stream name; a file stream is read and written through
// the access-method layer as a line-sequential file.
#pragma once

#include <cstdint>

#include "files/drivers/access_method_blocks.h"
#include "runtime/core/runcore.h"

namespace runcore {

enum class StandardStreamKind { kSysin, kSysout };

// Decides, on the first use of the process, where the stream goes: the
// blank-padded names "SYSIN   " and "SYSOUT  " keep the standard stream, any
// other 8-character name assigns it to a file of that assignment name. True
// when the stream goes to a file.
bool decide_stream(PCB* pcb, RCB* rcb, StandardStreamKind kind, const char* name);

constexpr uint32_t kStreamRecordArea = 512;

// The block of a stream assigned to a file.
struct STREAM_FILE {
  uint8_t end_reached;                  // SYSIN: the end of the file was read
  uint8_t open;
  uint8_t code_set;                     // 1 ANSI, 2 UTF-8, 4 UTF-16
  uint8_t reserved_3;
  char* buffer;                         // handed to the caller
  uint32_t buffer_size;
  char name[9];                         // the assignment name, blank-padded
  ACB acb;
  RPL rpl;
  char record_area[kStreamRecordArea];
};

}  // namespace runcore
