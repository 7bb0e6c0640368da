#include "diagnostics/faultreport/options/snap_options.h"

#include <array>
#include <new>
#include <string_view>

#include "diagnostics/faultreport/options/option_scanner.h"
#include "diagnostics/faultreport/support/program_heap.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/time/local_time.h"

namespace faultreport {
namespace {

enum Switch { kP, kE, kA, kI, kR, kM, kL, kF, kT, kS, kW, kC, kD, kO, kSwitchCount };

struct SwitchRow {
  char16_t letter;  // lower case; '!' switches give the letter after it
  bool bang;
  uint16_t kind;
  uint32_t capacity;
};

// The option table: kind, capacity (characters, NUL included) and which
// value counts when a switch comes twice.
constexpr SwitchRow kSwitches[kSwitchCount] = {
    {u'p', false, kValueRequired, 256},
    {u'e', false, kValueRequired, 256},
    {u'a', true, kSwitchOnly, 0},
    {u'i', false, kValueRequired | kLaterValueWins, 256},
    {u'r', false, kValueRequired | kLaterValueWins, 1040},
    {u'm', false, kValueOptional | kLaterValueWins, 256},
    {u'l', false, kValueOptional | kLaterValueWins, 256},
    {u'f', true, kValueRequired | kLaterValueWins, 1040},
    {u't', false, kValueRequired | kLaterValueWins, 128},
    {u's', false, kValueRequired | kLaterValueWins, 128},
    {u'w', false, kValueRequired | kLaterValueWins, 256},
    {u'c', true, kSwitchOnly, 0},
    {u'd', false, kValueRequired | kLaterValueWins, 128},
    {u'o', false, kValueRequired | kLaterValueWins, 1040},
};

// The four spellings of every switch, kept for the life of the table.
struct Spellings {
  std::array<std::u16string, 4> forms;
  explicit Spellings(const SwitchRow& row) {
    char16_t upper = static_cast<char16_t>(row.letter - u'a' + u'A');
    std::u16string bang = row.bang ? u"!" : u"";
    forms = {u"-" + bang + row.letter, u"-" + bang + upper, u"/" + bang + row.letter, u"/" + bang + upper};
  }
};

// Digits of a number as wcstoul reads them: leading blanks skipped, the
// digits up to the first other character; too large a number is the
// largest one.
uint64_t leading_number(std::u16string_view text, unsigned base) {
  size_t at = 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    char16_t c = text[at];
    unsigned digit = 0;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    if (value > (UINT64_MAX - digit) / base) return UINT64_MAX;
    value = value * base + digit;
  }
  return value;
}

uint32_t clamp32(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value); }

uint32_t process_id_of(std::u16string_view text) {
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    return clamp32(leading_number(text.substr(2), 16));
  }
  return clamp32(leading_number(text, 10));
}

bool same_word(std::u16string_view value, std::u16string_view upper) {
  if (value.size() != upper.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    char16_t c = value[i] >= u'a' && value[i] <= u'z' ? static_cast<char16_t>(value[i] - 32) : value[i];
    if (c != upper[i]) return false;
  }
  return true;
}

bool is_watch_word(std::u16string_view word) {
  return word.size() >= 2 && (word[0] == u'-' || word[0] == u'/') && (word[1] == u'w' || word[1] == u'W');
}

void convert_values(const std::array<OptionEntry, kSwitchCount + 1>& table, const ReportState& system,
                    SnapOptions& options) {
  auto found = [&](Switch s) { return table[s].found != 0; };
  auto value = [&](Switch s) { return std::u16string_view(table[s].value); };
  if (found(kP)) options.process_id = process_id_of(value(kP));
  if (found(kE)) options.event_handle = leading_number(value(kE), 10);
  if (found(kA)) options.flags |= kFlagAttach;
  if (found(kI) && !value(kI).empty() && value(kI)[0] >= u'0' && value(kI)[0] <= u'2') {
    options.detail_level = std::min<uint32_t>(clamp32(leading_number(value(kI), 10)), 2);
  }
  if (found(kR)) options.report_folder = utf8_of(value(kR));
  if (found(kF)) options.report_file_name = utf8_of(value(kF));
  bool nt = system.platform == 1;
  if (found(kM) && found(kE) && nt && system.major_version < 6) {
    options.flags |= kFlagMessenger;
    options.messenger_computer = utf8_of(value(kM));
  }
  if (found(kL) && found(kE) && nt) {
    options.flags |= kFlagEventLog;
    options.event_log_computer = utf8_of(value(kL));
  }
  if (found(kT) && !value(kT).empty() && value(kT)[0] != u'-') {
    uint64_t count = leading_number(value(kT), 10);
    options.parameter_count = count == 0 ? 8 : count > 16 ? 16 : static_cast<uint32_t>(count);
  }
  if (found(kS) && !value(kS).empty() && value(kS)[0] != u'-') {
    uint64_t size = value(kS)[0] == u'0' ? 0 : leading_number(value(kS), 10);
    options.stack_dump_size = value(kS)[0] == u'0' ? 0 : size == 0 ? 2 : clamp32(size);
  }
  if (found(kW) && found(kA)) {
    std::u16string_view watch = value(kW);
    options.watch_address = leading_number(watch, 16);
    options.flags |= kFlagWatchAddress;
    size_t comma = watch.find(u',');
    uint64_t size = comma == std::u16string_view::npos ? 4 : leading_number(watch.substr(comma + 1), 10);
    options.watch_size = size < 4 ? 4 : size > 16 ? 16 : static_cast<uint32_t>((size + 3) / 4 * 4);
  }
  if (found(kC)) options.flags |= kFlagContinue;
  if (found(kD)) {
    if (same_word(value(kD), u"YES")) options.dump_mode = DumpMode::kYes;
    else if (same_word(value(kD), u"ALL")) options.dump_mode = DumpMode::kAll;
    else if (same_word(value(kD), u"NO")) options.dump_mode = DumpMode::kNo;
    else options.faulty_words.push_back(utf8_of(value(kD)));
  }
  if (found(kO)) options.dump_folder = utf8_of(value(kO));
}

}  // namespace

bool parse_command_line(std::u16string_view arguments, const ReportState& system, SnapOptions& options) {
  std::vector<Spellings> spellings;
  std::array<OptionEntry, kSwitchCount + 1> table{};  // the last entry, without spellings, ends it
  bool built = true;
  for (size_t s = 0; s < kSwitchCount; ++s) {
    spellings.emplace_back(kSwitches[s]);
  }
  for (size_t s = 0; s < kSwitchCount; ++s) {
    const SwitchRow& row = kSwitches[s];
    OptionEntry& entry = table[s];
    for (const auto& form : spellings[s].forms) entry.spellings.push_back(form);
    entry.kind = row.kind;
    entry.capacity = row.capacity == 0 ? 1 : row.capacity;
    entry.value = static_cast<char16_t*>(heap_allocate(entry.capacity * sizeof(char16_t)));
    if (entry.value == nullptr) built = false;
  }
  std::vector<std::u16string> faulty;
  if (built) {
    std::u16string_view rest = arguments;
    for (;;) {
      ScanResult result = scan_options(rest, table);
      if (result.fault == ScanFault::kEnd) break;
      faulty.emplace_back(rest.substr(result.word_start, result.word_length));
      rest.remove_prefix(result.word_start + result.word_length);
    }
    for (const std::u16string& word : faulty) {
      if (table[kA].found != 0 && is_watch_word(word)) continue;
      options.faulty_words.push_back(utf8_of(word));
    }
    convert_values(table, system, options);
  }
  for (OptionEntry& entry : table) heap_free(entry.value);
  return built;
}

void apply_options(const SnapOptions& options, ReportState& state) {
  state.process_id = options.process_id;
  state.event_handle = options.event_handle;
  if (options.event_handle == 0 && options.process_id != 0) {
    state.no_response_mode = true;
  } else if ((options.flags & kFlagAttach) != 0 && (options.flags & kFlagWatchAddress) != 0) {
    state.watch_mode = true;
  }
  state.report_folder = options.report_folder;
  state.report_file_name = options.report_file_name;
  if (!state.no_response_mode && !state.watch_mode) {
    state.messenger = (options.flags & kFlagMessenger) != 0;
    state.messenger_computer = options.messenger_computer;
    state.event_log = (options.flags & kFlagEventLog) != 0;
    state.event_log_computer = options.event_log_computer;
  }
  if (!state.watch_mode) {
    state.detail_level = options.detail_level;
    state.parameter_count = options.parameter_count;
    state.stack_dump_size = options.stack_dump_size;
  } else {
    state.watch_address = options.watch_address;
    state.watch_size = options.watch_size;
  }
  state.dump_mode = options.dump_mode;
  state.dump_folder = options.dump_folder;
  state.start_time = platform::os::local_time_now();
  state.continue_run = (options.flags & kFlagContinue) != 0;
}

}  // namespace faultreport
