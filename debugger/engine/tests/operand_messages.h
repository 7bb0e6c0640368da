// The messages a refused operand leaves in ERR, as the tests compare them:
// the number and the insert texts of each entry.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "debugger/engine/debugengine.h"

namespace debugengine::testing {

struct message {
  uint16_t number;
  std::vector<std::string> inserts;
  bool operator==(const message&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const message& m) {
  out << m.number;
  for (const std::string& insert : m.inserts) out << " [" << insert << "]";
  return out;
}

inline std::vector<message> messages_of(const ERR* err) {
  std::vector<message> found;
  if (err == nullptr) return found;
  for (uint16_t at = 0; at < err->count; ++at) {
    message m{err->entries[at].number, {}};
    for (uint16_t i = 0; i < err->entries[at].insert_count; ++i) m.inserts.emplace_back(err->entries[at].inserts[i]);
    found.push_back(m);
  }
  return found;
}

}  // namespace debugengine::testing
