// The bounded output of the own-table converters: every write checks the
// capacity, so a result that would not fit ends with -1 and nothing is
// written past the target's end.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/codesets/ymk_euc.h"
#include "platform/codesets/ymk_tables.h"

namespace formdefs {

class TextWriter {
 public:
  TextWriter(uint8_t* target, uint32_t capacity, uint32_t* produced)
      : target_(target), capacity_(capacity), produced_(produced) {}
  // The produced count is handed out once the writer is done.
  ~TextWriter() {
    if (produced_ != nullptr) *produced_ = used_;
  }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // False when the bytes do not fit; nothing is written then.
  bool put(const uint8_t* bytes, uint32_t count) {
    if (count > capacity_ - used_) return false;
    if (count == 0) return true;  // the bytes may be null then
    std::memcpy(target_ + used_, bytes, count);
    used_ += count;
    return true;
  }
  bool put(uint8_t byte) {
    if (used_ == capacity_) return false;
    target_[used_++] = byte;
    return true;
  }
  bool put_pair(uint8_t first, uint8_t second) {
    if (capacity_ - used_ < 2) return false;
    target_[used_] = first;
    target_[used_ + 1] = second;
    used_ += 2;
    return true;
  }
  bool put_text(const char* text) {
    return put(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
  }
  uint32_t used() const { return used_; }

 private:
  uint8_t* target_;
  uint32_t capacity_;
  uint32_t* produced_;
  uint32_t used_ = 0;
};

// Results shared by the converters.
inline constexpr int32_t kInvalidSource = -1;
inline constexpr int32_t kBadSubstitution = -2;
inline constexpr int32_t kLibraryUnusable = -3;
inline constexpr int32_t kOutOfMemory = -4;
inline constexpr int32_t kNothingDone = 4;
inline constexpr int32_t kFlagSubstituted = 1;
inline constexpr int32_t kFlagControlDropped = 2;

inline constexpr uint8_t kSingleText = 1;
inline constexpr uint8_t kDoubleText = 2;
inline constexpr uint8_t kMixedText = 3;
inline constexpr uint8_t kSingleShiftEuc = 0x10;

using platform::codesets::is_euc_byte;
using platform::codesets::is_sjis_lead;
using platform::codesets::is_sjis_trail;

}  // namespace formdefs
