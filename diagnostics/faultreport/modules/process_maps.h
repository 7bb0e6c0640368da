// The images mapped into a process, from its procfs maps file: for each
// file mapped from its first byte, its range, its device and inode and its
// path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace faultreport {

struct MappedImage {
  uint64_t start = 0;  // the mapping of the file's first byte
  uint64_t end = 0;    // one past the last mapping of the file
  uint64_t map_end = 0;  // one past the first mapping (its map_files name)
  uint64_t device = 0;   // as makedev gives it
  uint64_t inode = 0;
  std::string path;
};

// Parses the text of a maps file; lines that do not parse are passed over.
std::vector<MappedImage> parse_process_maps(std::string_view text);

// The maps of `process_id`; empty when they cannot be read.
std::vector<MappedImage> read_process_maps(uint32_t process_id);

}  // namespace faultreport
