// The records a print job keeps of the pass-through escapes of its pages
// (beside its spool file): the page each was made on and its bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/read_file.h"

namespace testing_support {

struct PassThroughRecord {
  uint32_t page;
  std::string bytes;
};

// Each record: the page and the size (32-bit each, in the machine's order),
// then that many bytes.
inline std::vector<PassThroughRecord> pass_through_records(const std::string& path) {
  const std::string all = read_file(path);
  std::vector<PassThroughRecord> out;
  for (size_t at = 0; at + 8 <= all.size();) {
    uint32_t head[2];
    std::memcpy(head, all.data() + at, 8);
    out.push_back({head[0], all.substr(at + 8, head[1])});
    at += 8 + head[1];
  }
  return out;
}

}  // namespace testing_support
