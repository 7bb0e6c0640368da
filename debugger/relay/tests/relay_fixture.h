// What the kernel server's tests share: the network layer initialized once
// for the process, packets holding bodies the tests build, and their bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay::testing {

inline void init_layer() {
  static const int16_t initialized = Socket_Init(1, 0x1000);
  ASSERT_EQ(initialized, 0);
}

// A packet of the calling thread, destroyed with its holder.
class test_packet {
 public:
  test_packet() { EXPECT_EQ(Packet_Create(0, 0, &number_), 0); }
  explicit test_packet(const std::vector<uint8_t>& body) : test_packet() { set(body); }
  ~test_packet() { Packet_Destroy(number_); }
  test_packet(const test_packet&) = delete;
  test_packet& operator=(const test_packet&) = delete;

  uint32_t number() const { return number_; }
  void set(const std::vector<uint8_t>& body) {
    Packet_Recycle(number_);
    if (!body.empty()) {
      EXPECT_EQ(Packet_Write(number_, static_cast<uint32_t>(body.size()), body.data()), 0);
    }
    Packet_SetSeek(number_, 0, 0);
  }
  std::vector<uint8_t> bytes() const {
    uint8_t* body = nullptr;
    uint32_t size = 0;
    Packet_Map(number_, &body);
    Packet_GetSize(number_, &size);
    Packet_Unmap(number_);
    return std::vector<uint8_t>(body, body + size);
  }
  // A reader over the body from its start.
  wire_reader reader() const {
    uint8_t* body = nullptr;
    uint32_t size = 0;
    Packet_Map(number_, &body);
    Packet_GetSize(number_, &size);
    Packet_Unmap(number_);
    return wire_reader(body, size, 0);
  }

 private:
  uint32_t number_ = 0;
};

// Bodies as the front end writes them: slots, blocks and strings.
class body_builder {
 public:
  body_builder& u16(uint16_t value) { return slot(value); }
  body_builder& u32(uint32_t value) { return slot(value); }
  body_builder& block(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + length);
    bytes_.resize((bytes_.size() + 7) / 8 * 8, 0);
    return *this;
  }
  body_builder& string(const std::string& text) {
    u32(static_cast<uint32_t>(text.size() + 1));
    return block(text.c_str(), text.size() + 1);
  }
  body_builder& text(const std::string& value) { return u32(1).string(value); }
  // A mode list of {kind, mode} entries.
  body_builder& modes(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
    uint16_t list[20] = {};
    for (size_t i = 0; i < entries.size() && i < 10; ++i) {
      list[2 * i] = entries[i].first;
      list[2 * i + 1] = entries[i].second;
    }
    return u32(1).block(list, sizeof list);
  }
  // A subcommand block of `text` with one token per entry of `tokens`.
  body_builder& subcommand(const std::string& text, const std::vector<std::pair<uint16_t, uint16_t>>& tokens) {
    u32(1).u16(static_cast<uint16_t>(tokens.size()));
    std::vector<uint8_t> image(8 + 4 * (tokens.empty() ? 1 : tokens.size()), 0);
    image[0] = 1;
    image[4] = 3;
    image[6] = static_cast<uint8_t>(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
      std::memcpy(&image[8 + 4 * i], &tokens[i].first, 2);
      std::memcpy(&image[10 + 4 * i], &tokens[i].second, 2);
    }
    block(image.data(), image.size());
    return string(text);
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  body_builder& slot(uint32_t value) {
    uint8_t slot[8] = {};
    std::memcpy(slot, &value, sizeof value);
    bytes_.insert(bytes_.end(), slot, slot + 8);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

// The 16-bit or 32-bit value at `at` of a body.
inline uint32_t word_at(const std::vector<uint8_t>& body, size_t at, size_t width = 2) {
  uint32_t value = 0;
  if (at + width <= body.size()) std::memcpy(&value, &body[at], width);
  return value;
}

}  // namespace dbgrelay::testing
