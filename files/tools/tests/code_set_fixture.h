// Plays the runtime core's answer about the calling program's code set for
// the length of one test, and restores the real query afterwards.
#pragma once

#include <cstdint>

#include "files/tools/services/services.h"
#include "testing/scoped_env.h"

namespace filetools_testing {

// The answer of QTRBGRCS to every selector while a ScopedProgramCodeSet lives.
inline int32_t played_answer = 0;
inline int32_t play_answer(int32_t) { return played_answer; }

class ScopedProgramCodeSet {
 public:
  // QTRBGRCS's own codes: 1 Unicode program, 4 EBCDIC-type program, 0 ANSI.
  explicit ScopedProgramCodeSet(int32_t answer) {
    played_answer = answer;
    filetools::set_code_set_query(&play_answer);
  }
  ~ScopedProgramCodeSet() { filetools::set_code_set_query(nullptr); }
  ScopedProgramCodeSet(const ScopedProgramCodeSet&) = delete;
  ScopedProgramCodeSet& operator=(const ScopedProgramCodeSet&) = delete;

 private:
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

inline std::string unhex_bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace filetools_testing
