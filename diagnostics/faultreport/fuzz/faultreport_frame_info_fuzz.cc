// Call-frame sections of an image through the unwinder's index and row
// lookup. The input: a flags byte (bit 0: the bytes are a ".debug_frame"),
// the section's address (8 bytes, little-endian), then the section's bytes.
// Every address near an FDE's range is looked up; nothing may be read
// outside the bytes, and no lookup may run without end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "diagnostics/faultreport/unwind/call_frame_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  faultreport::FrameSection section;
  section.debug_frame = (data[0] & 1) != 0;
  std::memcpy(&section.address, data + 1, 8);
  section.bytes.assign(data + 9, data + size);
  std::vector<faultreport::FrameSection> sections;
  sections.push_back(std::move(section));
  faultreport::CallFrameIndex index(std::move(sections));
  faultreport::CallFrameRow row;
  for (size_t i = 0; i < index.size() && i < 256; ++i) {
    auto [first, end] = index.range(i);
    for (uint64_t at : {first - 1, first, first + 1, first + (end - first) / 2, end - 1, end}) index.row_at(at, row);
  }
  return 0;
}
