// A compiled file description as the test programs lay it out: the
// FileDescriptionBlock, the organization's tables behind it (key table,
// descriptors, RELATIVE KEY), then the file's own name and its ASSIGN
// literal, in one piece as the compiler emits them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/recdrivers.h"

namespace recdrivers_testing {

struct DescribedFile {
  uint8_t organization;
  uint8_t access_mode;
  uint8_t record_flags;
  uint8_t lock_mode;
  uint32_t record_length;
  std::string name;                     // the file's own name
  std::string path;                     // the ASSIGN literal
};

// The description's bytes, with `tables` bytes of tables behind the block
// (FileDescriptionBlock.key_table points at them).
inline std::vector<uint8_t> compiled_description(const DescribedFile& file, uint32_t tables) {
  uint32_t table_at = sizeof(FileDescriptionBlock);
  uint32_t own_name_at = table_at + tables;
  uint32_t assign_at = own_name_at + static_cast<uint32_t>(file.name.size());
  std::vector<uint8_t> bytes(assign_at + file.path.size() + 1, 0);
  auto* d = reinterpret_cast<FileDescriptionBlock*>(bytes.data());
  d->organization = file.organization;
  d->record_flags = file.record_flags;
  d->access_mode = file.access_mode;
  d->key_table = static_cast<uint16_t>(table_at);
  d->maximum_record = file.record_length;
  // A variable-length file takes records from one byte up.
  d->minimum_record = (file.record_flags & 0x08) ? 1 : file.record_length;
  d->name_kind = 3;
  d->own_name_length = static_cast<uint8_t>(file.name.size());
  d->own_name_offset = own_name_at;
  d->assign_offset = assign_at;
  d->assign_length = static_cast<uint16_t>(file.path.size());
  d->lock_mode = file.lock_mode;
  std::memcpy(bytes.data() + own_name_at, file.name.data(), file.name.size());
  std::memcpy(bytes.data() + assign_at, file.path.data(), file.path.size());
  return bytes;
}

}  // namespace recdrivers_testing
