// Reading the runtime's settings files into the option store during the
// option load: the initialization file and the program entry information
// file share one lexical form (ANSI or UTF-8 with its mark, ";" comments,
// "[" section "]" headers, key "=" value lines, first definition wins).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/options/option_sources.h"
#include "runtime/core/options/profile_scanner.h"

namespace runcore {

enum class QuoteRule { kKeep, kDoubleQuotes, kSameQuotes };

// A value without one pair of enclosing quotes, as the rule asks.
std::string_view without_quotes(std::string_view value, QuoteRule rule);

class SettingsFileReader {
 public:
  // `text` is the file's bytes without its byte-order mark.
  SettingsFileReader(OptionLoad& load, std::string_view text, bool utf8, std::string_view path);

  // One part of the file into `table` (first definition wins): the lines
  // before the first header, or the first section named `section`.
  void read(const std::optional<std::string>& section, int table, QuoteRule rule);

  // The key lines of `lines` (a part of the file's text up to its next
  // header), each handed to `keep` as store text; lines that do not convert
  // are reported and left out.
  using KeepLine = std::function<void(const std::string& key, std::string_view value)>;
  void read_lines(std::string_view lines, QuoteRule rule, const KeepLine& keep);

  std::string_view text() const { return text_; }
  bool utf8() const { return utf8_; }
  const std::array<bool, 256>& lead_bytes() const { return leads_; }

 private:
  void read_part(const ProfileSearch& search, bool global_lines, std::string_view text, QuoteRule rule,
                 const KeepLine& keep);
  void report_skipped_line(std::string_view key);
  std::string where(std::string_view at) const;
  void report(uint32_t number, std::string_view at, std::initializer_list<const char*> details);

  OptionLoad& load_;
  std::string_view text_;
  bool utf8_;
  std::string_view path_;
  std::array<bool, 256> leads_;
};

// An option of the initialization file: the program's section, else the
// global lines (at most `file_bytes`), else the process environment (at
// most `environment_bytes`).
std::string file_option(const OptionLoad& load, std::string_view key, bool program_section, size_t file_bytes,
                        size_t environment_bytes);

// The name of the run's main program in UTF-8: the host's, in single-thread
// mode, else the run unit's first program.
std::optional<std::string> main_program_name(PCB* pcb);

}  // namespace runcore
