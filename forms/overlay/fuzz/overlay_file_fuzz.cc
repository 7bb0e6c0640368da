// libFuzzer target of overlay files: they come from outside, so any file,
// read into a buffer of any size, must be refused or loaded without a read
// or write beyond the buffer, and every element walk over what was loaded
// must end. The input's first two bytes choose the buffer size; the rest is
// the file, served by an in-memory stand-in of the form file entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/overlay/fuzz/memory_form_file.h"
#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/element_walk.h"

// The reader's file is the input behind the size bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int32_t buffer_size = 250 + ((data[0] << 8) | data[1]) * 4;
  file_data = data + 2;
  file_size = size - 2;
  std::vector<uint8_t> buffer(static_cast<size_t>(buffer_size));  // exactly sized, so ASan sees any overrun
  int32_t bytes_read = -1;
  uint8_t kind = 0;
  int16_t record_form = 0, code_type = 0;
  int32_t result = pcom_foreadd33(3, "fuzz", buffer.data(), &buffer_size, &bytes_read, &kind, &record_form,
                                  &code_type, nullptr);
  if (result != 0) {
    if (bytes_read != 0) __builtin_trap();
    return 0;
  }
  if (bytes_read < 256 || bytes_read > buffer_size) __builtin_trap();
  if (kind == 1) {
    if (record_form < 1 || record_form > 3 || code_type < 1 || code_type > 3) __builtin_trap();
    (void)pcom_foprint_getdpi(buffer.data(), code_type);
    static OverlayDrawState state;
    fosetlinedef(&state);
    overlay_walk::walk(buffer.data() + kOverlayBodyOffset, bytes_read - static_cast<int32_t>(kOverlayBodyOffset), state);
  } else if (kind == 2) {
    char name[8];
    uint8_t group_type = 0;
    (void)pcom_fogetgrptype(buffer.data(), &group_type);
    for (int member = 0; member < 256; ++member) (void)pcom_fogetid(buffer.data(), static_cast<uint8_t>(member), name);
  } else {
    __builtin_trap();
  }
  return 0;
}
