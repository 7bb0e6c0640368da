// Decoding of the record entries of a damaged file's data blocks and of
// their compressed items.
#include "files/tools/recovery/record_salvage.h"

#include <algorithm>

namespace filetools::recovery {
namespace {

constexpr uint32_t kDataBlockHeader = 8;

// The high byte comes first: 0x01 0x2C gives 300.
uint32_t big_endian16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

// The expansion of compressed items: bytes beyond the maximum are counted,
// not stored.
class Expansion {
 public:
  // `record` must already hold `maximum` bytes, since put and copy overwrite and never grow it.
  Expansion(std::vector<uint8_t>& record, uint32_t maximum) : record_(record), maximum_(maximum) {}
  void put(uint8_t byte, uint32_t count) {
    // With a maximum of 10 and 8 produced, a count of 5 stores 2 bytes and raises produced_ to 13.
    uint32_t kept = produced_ < maximum_ ? std::min(count, maximum_ - produced_) : 0;
    std::fill_n(record_.begin() + produced_, kept, byte);
    produced_ += count;
  }
  void copy(const uint8_t* bytes, uint32_t count) {
    uint32_t kept = produced_ < maximum_ ? std::min(count, maximum_ - produced_) : 0;
    std::copy_n(bytes, kept, record_.begin() + produced_);
    produced_ += count;
  }
  uint64_t produced() const { return produced_; }
  // True only past the maximum, so a record of exactly that length is not taken as too long.
  bool full() const { return produced_ > maximum_; }

 private:
  std::vector<uint8_t>& record_;
  uint32_t maximum_;
  uint32_t produced_ = 0;
};

// Expands items until the stored bytes are used or the record passed its
// maximum; false when an item reaches past the stored bytes.
bool expand(std::span<const uint8_t> stored, const RecordLayout& layout, Expansion& out) {
  for (size_t at = 0; at < stored.size() && !out.full();) {
    // The first byte gives an item's kind and count. Up to 0x7F, that many literal bytes follow;
    // 0x80 to 0xBF stand for 2 to 65 of fill1, 0xC0 to 0xD3 for 2 to 21 of fill2, 0xD4 to 0xE7 for
    // 2 to 21 zeros, and 0xE8 to 0xFF for 3 to 26 of the byte that follows.
    uint8_t b = stored[at++];
    if (b <= 0x7F) {
      if (b > stored.size() - at) return false;
      out.copy(stored.data() + at, b);
      at += b;
    } else if (b <= 0xBF) {
      out.put(layout.fill1, b - 126u);
    } else if (b <= 0xD3) {
      out.put(layout.fill2, b - 190u);
    } else if (b <= 0xE7) {
      out.put(0, b - 210u);
    } else {
      if (at == stored.size()) return false;
      out.put(stored[at++], b - 229u);
    }
  }
  return true;
}

}  // namespace

// fixed_ is the part of an entry before its stored bytes, ending in their two-byte length; 3
// duplicate keys make it 2 + 12 + 2 = 16.
DataEntries::DataEntries(std::span<const uint8_t> block, uint32_t duplicate_keys, size_t read)
    : block_(block), fixed_(2 + 4 * duplicate_keys + 2), position_(kDataBlockHeader) {
  read_ = static_cast<uint32_t>(std::min(read, block.size()));
  // used_ is held to the block's size but not to read_, so next() can tell an entry cut by the
  // file's end from the end of the entries.
  used_ = read_ < kDataBlockHeader ? 0 : std::min<uint32_t>(big_endian16(block.data() + 6),
                                                            static_cast<uint32_t>(block.size()));
}

bool DataEntries::next(std::span<const uint8_t>& stored) {
  // The first test keeps the subtraction in the second from wrapping.
  if (position_ >= used_ || fixed_ > used_ - position_) return false;
  // An entry whose stored length the file's end cut: nothing of it is known.
  if (position_ + fixed_ > read_) return false;
  uint32_t length = big_endian16(block_.data() + position_ + fixed_ - 2);
  // A length past the used bytes ends the walk, as the next entry's place depends on it.
  if (length > used_ - position_ - fixed_) return false;
  if (position_ + fixed_ + length > read_) {
    // position_ stays at this entry, where cut() looks for it.
    cut_ = true;
    return false;
  }
  stored = block_.subspan(position_ + fixed_, length);
  position_ += fixed_ + length;
  return true;
}

// Gives a result only after next() met a cut entry. With the entry at 8, fixed_ 4 and 60 bytes
// read, it hands out 48 bytes; the span can be empty.
bool DataEntries::cut(std::span<const uint8_t>& before_end) const {
  if (!cut_) return false;
  before_end = block_.subspan(position_ + fixed_, read_ - position_ - fixed_);
  return true;
}

bool IsDataBlock(std::span<const uint8_t> block) {
  return block.size() >= kDataBlockHeader && (block[1] == kDataBlock || block[1] == kDataBlockOnChain);
}

Verdict SalvageRecord(std::span<const uint8_t> stored, const RecordLayout& layout, std::vector<uint8_t>& record,
                      uint32_t& length) {
  // The record is always `maximum` bytes long, with zeros after the salvaged part; `length` tells
  // how much was filled.
  record.assign(layout.maximum, 0);
  uint64_t full_length = stored.size();
  if (layout.compressed) {
    Expansion expansion(record, layout.maximum);
    bool whole = expand(stored, layout, expansion);
    full_length = expansion.produced();
    // Set before the kBroken return, so the caller still gets what was expanded ahead of the
    // broken item.
    length = static_cast<uint32_t>(std::min<uint64_t>(full_length, layout.maximum));
    if (!whole) return Verdict::kBroken;
  } else {
    length = static_cast<uint32_t>(std::min<uint64_t>(full_length, layout.maximum));
    std::copy_n(stored.begin(), length, record.begin());
  }
  if (full_length > layout.maximum) return Verdict::kTooLong;
  if (full_length < layout.minimum) return Verdict::kTooShort;
  return Verdict::kRecovered;
}

}  // namespace filetools::recovery
