// The runtime option letters of @GOPT: CHECK and TRACE counts, the program
// switches and the sort memory size. Pure parsing, so that the letters can
// be checked without a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runcore {

struct OptionLetters {
  std::optional<int32_t> check_count;   // "c" n (0 gives -1), "noc" 0
  std::optional<uint32_t> trace_count;  // "r" n, "nor" 0
  std::optional<uint8_t> switches;      // "s" and binary digits, left-aligned
  std::optional<uint32_t> sort_memory;  // "smsize" n "k": n * 1024
  std::vector<std::string> refused;     // the letter of each message 7, in order
};

OptionLetters parse_option_letters(const std::vector<std::string>& words);

}  // namespace runcore
