// Bounded reading of formdefs' definition tables: the definition header and
// the sections its 32-bit slots locate (distances from the header), all
// inside the one region formdefs gives. Every read past the region fails,
// so a definition whose counts or references point outside its tables is
// refused instead of read.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

namespace formengine::form_model {

inline constexpr uint32_t kDefinitionHeaderSize = 1024;

class DefinitionView {
 public:
  DefinitionView(const uint8_t* header, uint32_t size) : DefinitionView(header, size, size) {}
  // A header shorter than its full size: its fields past `header_length`
  // read as 0, whatever the sections after it hold.
  DefinitionView(const uint8_t* header, uint32_t size, uint32_t header_length)
      : base_(header), size_(size), header_length_(header_length < size ? header_length : size) {}

  bool has(uint32_t offset, uint32_t length) const { return offset <= size_ && length <= size_ - offset; }
  uint8_t u8(uint32_t offset) const { return has(offset, 1) ? base_[offset] : 0; }
  uint16_t u16(uint32_t offset) const { return read<uint16_t>(offset); }
  int16_t s16(uint32_t offset) const { return static_cast<int16_t>(read<uint16_t>(offset)); }
  uint32_t u32(uint32_t offset) const { return read<uint32_t>(offset); }
  // Fields of the definition header.
  uint8_t h8(uint32_t offset) const { return offset < header_length_ ? u8(offset) : 0; }
  uint16_t h16(uint32_t offset) const { return offset + 2 <= header_length_ ? u16(offset) : 0; }
  uint32_t h32(uint32_t offset) const { return offset + 4 <= header_length_ ? u32(offset) : 0; }
  const uint8_t* at(uint32_t offset, uint32_t length) const {
    return has(offset, length) ? base_ + offset : nullptr;
  }
  // The offset of the section a header slot locates; none when the slot is
  // 0 or the section lies outside the region.
  std::optional<uint32_t> section(uint32_t slot) const {
    uint32_t distance = h32(slot);
    if (distance == 0 || distance >= size_) return std::nullopt;
    return distance;
  }
  // A slot is sound when it is 0 (no section) or lies inside the region.
  bool slot_sound(uint32_t slot) const { return h32(slot) < size_; }
  uint32_t size() const { return size_; }
  const uint8_t* base() const { return base_; }

 private:
  template <typename T>
  T read(uint32_t offset) const {
    T value{};
    if (has(offset, sizeof(T))) std::memcpy(&value, base_ + offset, sizeof(T));
    return value;
  }
  const uint8_t* base_;
  uint32_t size_;
  uint32_t header_length_;
};

}  // namespace formengine::form_model
