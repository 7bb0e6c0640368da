// Builds an extension table from a list of entries: sorts them by kind and
// key, and fills the per-kind counts and byte indexes so that every byte
// without entries of a kind finds an entry that does not match it.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/aux/codeconv/conversion_handle.h"

namespace iconvbridge {

struct ExtensionRule {
  int kind;          // 1 to 5
  uint8_t key[3];    // key bytes 1 to 3 of the entry
  uint8_t result_kind;
  uint8_t result[3];
};

class ExtensionTableBuilder {
 public:
  void add(const ExtensionRule& rule) { rules_.push_back(rule); }
  // The table points into this builder, which must outlive it.
  const codeconv::ExtensionTable& build();

 private:
  std::vector<ExtensionRule> rules_;
  std::vector<codeconv::ExtensionEntry> entries_;
  codeconv::ExtensionTable table_{};
};

}  // namespace iconvbridge
