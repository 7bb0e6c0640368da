// The table-driven scanner of the program's command line (UTF-16). A switch
// is recognised when one of its entry's spellings begins the text (case
// counts, so each case form is a spelling of its own), which lets a value
// follow without a blank. The scan stops at the first faulty word and names
// it; the caller reports it and scans on behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace faultreport {

inline constexpr uint16_t kSwitchOnly = 0;
inline constexpr uint16_t kValueOptional = 1;
inline constexpr uint16_t kValueRequired = 2;
inline constexpr uint16_t kLaterValueWins = 0x100;

struct OptionEntry {
  std::vector<std::u16string_view> spellings;  // tried in order
  uint16_t kind = kSwitchOnly;
  uint16_t found = 0;
  uint32_t capacity = 0;      // characters of `value`, its NUL included
  char16_t* value = nullptr;  // empty for a switch or an absent optional value
};

enum class ScanFault {
  kEnd = 0,             // the text is used up
  kNotASwitch = 1,      // the word
  kGluedText = 2,       // a switch without value with text glued to it: from the switch on
  kMissingValue = 3,    // followed by another switch or the end: the switch's word
  kValueTooLong = 4,    // the value's word
  kUnclosedQuote = 5,   // from the opening quote to the end
};

struct ScanResult {
  ScanFault fault = ScanFault::kEnd;
  size_t word_start = 0;   // within the scanned text
  size_t word_length = 0;
};

// The text behind the program's own name: a quoted name ends behind its
// closing quote (at the end when there is none), another at its first blank.
std::u16string_view skip_program_name(std::u16string_view line);

// Scans until the text is used up or a word is faulty.
ScanResult scan_options(std::u16string_view text, std::span<OptionEntry> table);

// Where a reported word that starts at `at` ends: through its closing quote
// when it begins with one (the end when there is none), else at a blank.
size_t word_end(std::u16string_view text, size_t at);

bool is_blank(char16_t c);

}  // namespace faultreport
