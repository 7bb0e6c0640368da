// libFuzzer target of print control records: a program writes them, so
// every record of any length must be checked without a fault or a read
// beyond it; the record is never changed, nothing is written without
// conversion or past the capacity, and a result is one of the known numbers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "print/files/printfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t flags = data[0] & 0xE0, flags2 = data[1] & 0x80, capacity = data[2];
  std::vector<uint8_t> record(data + 3, data + size);  // exactly sized, so ASan sees any overread
  std::vector<uint8_t> copy = record;
  std::vector<uint8_t> area(capacity, 0xAA);
  PrintControlRequest request{};
  request.flags = flags;
  request.flags2 = flags2;
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  request.output = area.data();
  request.capacity = capacity;
  int32_t result = QTR5CCTL(nullptr, &request);
  if (record != copy) __builtin_trap();
  if (!(result >= 0 && result <= 30) && result != 97) __builtin_trap();
  bool touched = false;
  for (uint8_t b : area) touched |= b != 0xAA;
  if (touched && (result != 0 && result != 97)) __builtin_trap();
  if (touched && !(flags & CCTL_CONVERT)) __builtin_trap();
  return 0;
}
