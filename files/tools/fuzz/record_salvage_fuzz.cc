// libFuzzer target of the recovery's reading of data blocks: the input's
// first bytes choose the record layout, the rest is one data block, read
// whole or cut short. Every entry the walk hands out must lie inside the
// bytes read, and every salvaged record within the layout's longest
// length, without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/tools/recovery/record_salvage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace filetools::recovery;
  if (size < 6) return 0;
  RecordLayout layout;
  layout.maximum = 1 + (uint32_t{data[0]} << 8 | data[1]) % 4096;
  layout.minimum = data[2] % (layout.maximum + 1);
  layout.compressed = (data[3] & 1) != 0;
  layout.fill1 = data[4];
  layout.fill2 = data[5];
  layout.duplicate_keys = data[3] >> 1 & 7;
  std::span<const uint8_t> block(data + 6, size - 6);
  // The block read whole, and cut by the file's end at a place the fill
  // bytes choose: nothing handed out may lie past the bytes read.
  for (size_t read : {block.size(), (size_t{data[4]} << 8 | data[5]) % (block.size() + 1)}) {
    DataEntries entries(block, layout.duplicate_keys, read);
    std::span<const uint8_t> stored;
    std::vector<uint8_t> record;
    while (entries.next(stored)) {
      if (stored.data() < block.data() || stored.data() + stored.size() > block.data() + read) std::abort();
      uint32_t length = 0;
      SalvageRecord(stored, layout, record, length);
      if (length > layout.maximum || record.size() != layout.maximum) std::abort();
    }
    if (entries.cut(stored) && (stored.data() < block.data() || stored.data() + stored.size() != block.data() + read)) {
      std::abort();
    }
  }
  return 0;
}
