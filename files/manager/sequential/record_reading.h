// Reading one record of a sequential file by its form, from a byte
// position into the caller's area of `room` bytes.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

namespace filekeeper::sequential {

struct RecordRead {
  FmResultCode result = kFmOk;  // 0, 0x0010 at the end of the data, or a failure
  uint32_t length = 0;          // bytes placed in the area
  uint32_t last_length = 0;     // the record's length as it stands in the file
  uint64_t record_start = 0;
  uint64_t next_position = 0;
  bool cut = false;             // the record did not fit the area
  bool end_of_data_mark = false;  // a SUB ended the data
  bool damaged = false;         // the open loses its position
};

RecordRead read_line(uint64_t position, uint8_t* area, uint32_t room);
RecordRead read_fixed(uint64_t position, uint8_t* area, uint32_t room);
RecordRead read_variable(uint64_t position, uint8_t* area, uint32_t room);

}  // namespace filekeeper::sequential
