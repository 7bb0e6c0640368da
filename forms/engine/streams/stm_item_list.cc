// The item list handed to the LW printer library.
#include <cstring>

#include "forms/engine/streams/stream_device.h"

namespace formengine {

StmItemList::StmItemList(uint8_t* buffer, uint32_t capacity) : buffer_(buffer), capacity_(capacity) {
  std::memset(buffer_, 0, capacity_);
  std::memcpy(buffer_, &length_, sizeof length_);
}

bool StmItemList::add(uint16_t item, const void* data, uint16_t length) {
  const uint32_t padded = (static_cast<uint32_t>(length) + 3u) & ~3u;
  if (padded > 0xFFFF || length_ + 4 + padded > capacity_) return false;
  const uint16_t stored = static_cast<uint16_t>(padded);
  std::memcpy(buffer_ + length_, &item, 2);
  std::memcpy(buffer_ + length_ + 2, &stored, 2);
  if (length != 0) std::memcpy(buffer_ + length_ + 4, data, length);
  length_ += 4 + padded;
  std::memcpy(buffer_, &length_, sizeof length_);
  return true;
}

bool StmItemList::add_text(uint16_t item, const char* text) {
  const size_t length = std::strlen(text);
  if (length > 0xFFFF) return false;
  return add(item, text, static_cast<uint16_t>(length));
}

}  // namespace formengine
