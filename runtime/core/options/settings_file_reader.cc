#include "runtime/core/options/settings_file_reader.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/option_values.h"
#include "runtime/core/text/utf8_check.h"

namespace runcore {
namespace {

constexpr size_t kTextUnits = 4096;
constexpr size_t kTextBytes = 12288;
constexpr uint32_t kTextNotConverted = 86;
constexpr uint32_t kLineNotUsed = 73;    // no key and "=": the line is left out
constexpr uint32_t kValueNotTaken = 74;  // a value the option does not take: its default applies

// A key or value of the file in the store's UTF-8, cut to the limits;
// nothing when its bytes are not text of the file's form.
std::optional<std::string> store_text(std::string_view bytes, bool utf8) {
  if (utf8) {
    std::string_view text = utf8_prefix(bytes, kTextBytes);
    if (!well_formed_utf8(text)) return std::nullopt;
    return std::string(text);
  }
  auto wide = platform::os::ansi_to_utf16(bytes);
  if (!wide) return std::nullopt;
  auto text = platform::os::utf16_to_utf8(std::u16string_view(*wide).substr(0, kTextUnits));
  if (!text) return std::nullopt;
  return std::string(utf8_prefix(*text, kTextBytes));
}

}  // namespace

std::string_view without_quotes(std::string_view value, QuoteRule rule) {
  if (rule == QuoteRule::kKeep || value.size() < 2) return value;
  char first = value.front();
  bool pair = first == value.back() && (first == '"' || (first == '\'' && rule == QuoteRule::kSameQuotes));
  return pair ? value.substr(1, value.size() - 2) : value;
}

SettingsFileReader::SettingsFileReader(OptionLoad& load, std::string_view text, bool utf8, std::string_view path)
    : load_(load), text_(text), utf8_(utf8), path_(path), leads_(profile_lead_bytes(load.pcb)) {}

void SettingsFileReader::read(const std::optional<std::string>& section, int table, QuoteRule rule) {
  ProfileSearch search{section ? std::string_view(*section) : std::string_view(), {}, true, false, utf8_, &leads_};
  read_part(search, !section, text_, rule, [&](const std::string& key, std::string_view value) {
    set_option(load_.owner, load_.store, table, key, value, InsertRule::kFirstWins);
  });
}

void SettingsFileReader::read_lines(std::string_view lines, QuoteRule rule, const KeepLine& keep) {
  ProfileSearch search{{}, {}, true, false, utf8_, &leads_};
  read_part(search, true, lines, rule, keep);
}

void SettingsFileReader::read_part(const ProfileSearch& search, bool global_lines, std::string_view text,
                                   QuoteRule rule, const KeepLine& keep) {
  auto visit = [&](std::string_view key, std::string_view value) {
    auto stored_key = store_text(key, utf8_);
    auto stored_value = store_text(value, utf8_);
    // The environment takes no NUL in a name; the load would refuse it
    // and end every program at its start.
    if (!stored_key || !stored_value || stored_key->find('\0') != std::string::npos) {
      report_skipped_line(key);
      return;
    }
    std::string_view kept = without_quotes(*stored_value, rule);
    keep(*stored_key, kept);
    // The readers see the value without its double quotes.
    if (!option_value_taken(*stored_key, without_quotes(kept, QuoteRule::kDoubleQuotes))) {
      std::string key_text = "KEY=" + *stored_key;
      std::string value_text = "VALUE=" + std::string(kept);
      report(kValueNotTaken, key, {key_text.c_str(), value_text.c_str()});
    }
  };
  auto skipped = [&](std::string_view line) {
    std::string line_text = "TEXT=" + store_text(line, utf8_).value_or(std::string());
    report(kLineNotUsed, line, {line_text.c_str()});
  };
  for_each_profile_line(text, search, global_lines, visit, skipped);
}

// "FILE=<path> LINE=<number>" of the line at `at` (a view into the text).
std::string SettingsFileReader::where(std::string_view at) const {
  auto offset = static_cast<size_t>(at.data() - text_.data());
  size_t line = 1 + static_cast<size_t>(std::count(text_.begin(), text_.begin() + offset, '\n'));
  return "FILE=" + std::string(path_) + " LINE=" + std::to_string(line);
}

// A warning that names the file and the line, with `details` after them;
// each part of the file is read once, so each line is reported once.
void SettingsFileReader::report(uint32_t number, std::string_view at, std::initializer_list<const char*> details) {
  std::string place = where(at);
  const char* inserts[3] = {place.c_str(), "", ""};
  size_t count = 1;
  for (const char* detail : details) {
    if (count < std::size(inserts)) inserts[count++] = detail;
  }
  load_.pcb->vector.QTR1MESM(load_.pcb, number, 1, static_cast<int32_t>(count), inserts[0], inserts[1], inserts[2]);
}

// A line whose text does not convert, which the load then leaves out.
void SettingsFileReader::report_skipped_line(std::string_view key) {
  std::string place = where(key);
  load_.pcb->vector.QTR1MESM(load_.pcb, kTextNotConverted, 1, 2, "W", place.c_str());
}

std::string file_option(const OptionLoad& load, std::string_view key, bool program_section, size_t file_bytes,
                        size_t environment_bytes) {
  for (int table : {OPTION_TABLE_SECTION, OPTION_TABLE_GLOBAL}) {
    if (table == OPTION_TABLE_SECTION && !program_section) continue;
    if (const OptionEntry* entry = find_option(load.store, table, key)) {
      return std::string(entry->value().substr(0, file_bytes));
    }
  }
  auto value = platform::os::get_environment(key);
  return value ? value->substr(0, environment_bytes) : std::string();
}

std::optional<std::string> main_program_name(PCB* pcb) {
  const auto* host = static_cast<const HOST_RECORD*>(pcb->host_record);
  if (pcb->single_thread == 1 && host != nullptr && host->program_name != nullptr && host->program_name_length > 0) {
    return std::string(host->program_name, host->program_name_length);
  }
  // The main window's start keeps the name before it loads the options.
  if (const auto* information = static_cast<const PROGRAM_INFORMATION_RECORD*>(pcb->program_information)) {
    if (information->program_name[0] != '\0') return std::string(information->program_name);
  }
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) abnormal_end(pcb, 0, 9999);
  if (rcb->first_program_name == nullptr) return std::nullopt;
  return platform::os::utf16_to_utf8(rcb->first_program_name);
}

}  // namespace runcore
