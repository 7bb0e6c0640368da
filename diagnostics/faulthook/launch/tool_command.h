// The command line of a started tool: its template filled by substituting
// the placeholders in order (never by printf, so a template cannot read
// what it was not given), then split into words for execve, never handed
// to a shell. Everything works in fixed buffers without allocating, so that
// the signal handler can build a command too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace faulthook {

inline constexpr size_t kCommandBytes = 5200;
inline constexpr size_t kMaxWords = 255;

struct CommandValues {
  uint64_t process_id;
  uint64_t event;
  const char* arguments;     // NUL-terminated
  const char* program_path;  // NUL-terminated, in double quotes
};

struct ToolCommand {
  char line[kCommandBytes];
  char words[kCommandBytes];
  char* argv[kMaxWords + 1];
  size_t count;
};

// What becomes of the double quotes that group blanks into a word: dropped,
// as a program that takes its words from argv expects, or kept in every
// word after the program's own, for a program that reads its command line
// as one text and tells a quoted value from a switch by its quotes (the
// system rebuilds that text from argv without quoting them again).
enum class Quotes { kDropped, kKept };

// Fills `command` from `pattern`: each "%lu", "%u", "%d" or "%s" (with any
// length letters) takes the next value, numbers for the first two, texts
// for the last two; "%%" is a percent sign; a placeholder past the fourth
// is left empty. False when the line would exceed its capacity, when it has
// no word, or has more words than argv holds.
bool build_tool_command(const char* pattern, const CommandValues& values, ToolCommand& command,
                        Quotes quotes = Quotes::kDropped);

// Writes `value` in decimal into `out` (at least 21 bytes), NUL-terminated.
void format_decimal(uint64_t value, char* out);

}  // namespace faulthook
