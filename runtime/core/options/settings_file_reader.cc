#include "runtime/core/options/settings_file_reader.h"

#include <algorithm>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/utf8_check.h"

namespace runcore {
namespace {

constexpr size_t kTextUnits = 4096;
constexpr size_t kTextBytes = 12288;
constexpr uint32_t kTextNotConverted = 86;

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
  for_each_profile_line(text, search, global_lines, [&](std::string_view key, std::string_view value) {
    auto stored_key = store_text(key, utf8_);
    auto stored_value = store_text(value, utf8_);
    // The environment takes no NUL in a name; the load would refuse it
    // and end every program at its start.
    if (!stored_key || !stored_value || stored_key->find('\0') != std::string::npos) {
      report_skipped_line(key);
      return;
    }
    keep(*stored_key, without_quotes(*stored_value, rule));
  });
}

// A warning that names the file and the line, which the load then leaves
// out; each part of the file is read once, so each line is reported once.
void SettingsFileReader::report_skipped_line(std::string_view key) {
  auto offset = static_cast<size_t>(key.data() - text_.data());
  size_t line = 1 + static_cast<size_t>(std::count(text_.begin(), text_.begin() + offset, '\n'));
  std::string where = "FILE=" + std::string(path_) + " LINE=" + std::to_string(line);
  load_.pcb->vector.QTR1MESM(load_.pcb, kTextNotConverted, 1, 2, "W", where.c_str());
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
