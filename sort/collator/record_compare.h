// One comparison of two records over a session's keys. Every ordering
// decision of the engine (run building, merging, the merge of presorted
// inputs) comes down to it.
//
// Results: kFirstGoesFirst (16), kSecondGoesFirst (0), kEqual (32); the
// first record wins when (result & 0x30) != 0, so equality lets it win.
// kReachedSequence (4) is added when the comparison reached the hidden
// order-keeping number; no decision looks at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace recordcollator {

inline constexpr int kSecondGoesFirst = 0;
inline constexpr int kFirstGoesFirst = 16;
inline constexpr int kEqual = 32;
inline constexpr int kReachedSequence = 4;

inline bool first_wins(int result) { return (result & 0x30) != 0; }

struct KeyDescriptor {
  uint16_t kind;
  bool descending;
  uint8_t mode;                    // character mode of the zoned kinds: 0, 2, 4, 5
  uint32_t offset;                 // in the engine record
  uint32_t length;
  const uint8_t* collating_table;  // kKindCollated
  uint8_t mask;                    // kKindMasked
};

// Compares one key field of two records (the fields, not the records).
int compare_key(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b);

// The session's keys in list order; with order-keeping numbers the last one
// is the hidden number (unsigned, least significant byte first, 4 bytes).
class RecordComparer {
 public:
  RecordComparer() = default;
  RecordComparer(std::vector<KeyDescriptor> keys, bool last_is_sequence)
      : keys_(std::move(keys)), last_is_sequence_(last_is_sequence) {}

  int compare(const uint8_t* a, const uint8_t* b) const {
    size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
      const KeyDescriptor& key = keys_[i];
      int result = compare_key(key, a + key.offset, b + key.offset);
      if (result != kEqual) {
        return last_is_sequence_ && i + 1 == n ? result | kReachedSequence : result;
      }
    }
    return kEqual;
  }
  // Whether record a must leave before record b (b wins ties).
  bool before(const uint8_t* a, const uint8_t* b) const { return compare(a, b) == kFirstGoesFirst; }

  const std::vector<KeyDescriptor>& keys() const { return keys_; }

 private:
  std::vector<KeyDescriptor> keys_;
  bool last_is_sequence_ = false;
};

}  // namespace recordcollator
