// Print control records for tests: a valid record of each kind (basic and
// extended "I1" with nothing given but C-NO 001, "S1" with the names given)
// and the same with fields patched in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace control_samples {

inline std::string basic_record() { return "I10" + std::string(4, ' ') + "000001" + std::string(48, ' '); }
inline std::string extended_record() { return "I11" + std::string(4, ' ') + "000001" + std::string(87, ' '); }
inline std::string overlay_list(const std::string& names) {
  return "S10   " + std::string(3 - std::to_string(names.size() / 4).size(), '0') +
         std::to_string(names.size() / 4) + names;
}

struct Patch {
  uint32_t offset;
  std::string text;
};

inline std::string patched(std::string record, const std::vector<Patch>& patches) {
  for (const Patch& p : patches) {
    if (record.size() < p.offset + p.text.size()) record.resize(p.offset + p.text.size(), ' ');
    record.replace(p.offset, p.text.size(), p.text);
  }
  return record;
}

}  // namespace control_samples
