// Helpers of the Btrieve library tests: building a file layout and
// calling the entry the way the Btrieve access method and drivers do.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "outside/wbtrv32/wbtrv32.h"

namespace btrieve_test {

struct Segment {
  uint16_t position;  // from 1
  uint16_t length;
  uint16_t flags;
  uint8_t type;
};

// A Create layout: keys as lists of segments (flags of the first
// segment carry the key's flags; segmented flags are set here).
inline std::string layout(uint16_t record_length, const std::vector<std::vector<Segment>>& keys, uint16_t file_flags = 0) {
  BtrieveFileLayout header{};
  header.record_length = record_length;
  header.page_size = 4096;
  header.indexes = static_cast<uint16_t>(keys.size());
  header.file_flags = file_flags;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& key : keys) {
    for (size_t s = 0; s < key.size(); ++s) {
      BtrieveKeySegment entry{};
      entry.position = key[s].position;
      entry.length = key[s].length;
      entry.flags = static_cast<uint16_t>(key[s].flags | kBtrExtendedType | (s + 1 < key.size() ? kBtrSegmented : 0));
      entry.extended_type = key[s].type;
      out.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
  }
  return out;
}

// One open Btrieve file: its position block, a 1,920-byte data buffer and a
// key buffer, as the access method's extension holds them.
struct File {
  char position[kBtrPositionBlockSize];
  char key[256];
  uint32_t length = 0;
  std::string data = std::string(1920, '\0');

  File() {
    std::memset(position, ' ', sizeof position);
    std::memset(key, 0, sizeof key);
  }
  int32_t create(const std::string& name, std::string layout) {
    length = static_cast<uint32_t>(layout.size());
    char name_buffer[1025] = {};
    std::strncpy(name_buffer, name.c_str(), 1024);
    return btrieve_call(kBtrCreate, position, layout.data(), &length, name_buffer, 255, 0);
  }
  int32_t open(const std::string& name, int8_t mode = kBtrNormal) {
    char name_buffer[1025] = {};
    std::strncpy(name_buffer, name.c_str(), 1024);
    length = 1920;
    return btrieve_call(kBtrOpen, position, data.data(), &length, name_buffer, 255, mode);
  }
  int32_t close() { return btrieve_call(kBtrClose, position, data.data(), &length, key, 255, 0); }
  int32_t insert(const std::string& record) {
    std::string copy = record;
    length = static_cast<uint32_t>(copy.size());
    char own_key[256];
    return btrieve_call(kBtrInsert, position, copy.data(), &length, own_key, 255, 0);
  }
  // A record operation into `record` (of `size` bytes) on key `key_number`.
  int32_t op(int32_t operation, std::string& record, int8_t key_number = 0) {
    length = static_cast<uint32_t>(record.size());
    return btrieve_call(operation, position, record.data(), &length, key, 255, key_number);
  }
  std::string read(int32_t operation, size_t size, int8_t key_number = 0) {
    std::string record(size, '\0');
    int32_t status = op(operation, record, key_number);
    if (status != kBtrOk) return "status " + std::to_string(status);
    return record.substr(0, length);
  }
};

}  // namespace btrieve_test
