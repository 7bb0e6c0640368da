// Records taken out of the data blocks of a damaged indexed file. Nothing
// in the blocks is trusted: entries are read only within the used part of
// their block, the used part only within the block, and a compressed
// record's items only within its stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace filetools::recovery {

inline constexpr uint8_t kDataBlock = 6;
inline constexpr uint8_t kDataBlockOnChain = 7;

// What the header says about records.
struct RecordLayout {
  uint32_t minimum = 0;
  uint32_t maximum = 0;
  bool compressed = false;  // header byte 20 = 2
  uint8_t fill1 = 0;        // header byte 21
  uint8_t fill2 = 0;        // header byte 22
  uint32_t duplicate_keys = 0;
};

// The record entries of one data block, in order: each entry's stored
// bytes. The walk ends at the used length or at the first entry that would
// reach past it. Only the first `read` bytes of the block came from the
// file when the file ends inside the block (a short read, padded with
// zeros): the walk also ends at an entry that reaches past them, which the
// file's end cut, so no padding is ever handed out as a record's bytes.
class DataEntries {
 public:
  DataEntries(std::span<const uint8_t> block, uint32_t duplicate_keys, size_t read = SIZE_MAX);
  bool next(std::span<const uint8_t>& stored);
  // After next() answered false: whether the walk ended at an entry whose
  // stored length lies before the file's end and whose stored bytes run
  // past it; `before_end` receives those of its bytes that were read.
  bool cut(std::span<const uint8_t>& before_end) const;

 private:
  std::span<const uint8_t> block_;
  uint32_t fixed_;
  uint32_t used_;
  uint32_t read_;
  uint32_t position_;
  bool cut_ = false;
};

bool IsDataBlock(std::span<const uint8_t> block);

enum class Verdict {
  kRecovered,
  kTooLong,   // longer than the maximum: cut to it
  kTooShort,  // shorter than the minimum
  kBroken,    // a compressed item reaches past the stored bytes
};

// One record decoded into `record` (resized to the maximum length and
// zero-filled first); `length` receives its length, at most the maximum.
Verdict SalvageRecord(std::span<const uint8_t> stored, const RecordLayout& layout, std::vector<uint8_t>& record,
                      uint32_t& length);

}  // namespace filetools::recovery
