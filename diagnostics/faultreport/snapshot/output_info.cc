/*
 * Reads two settings that shape the report: the section switches from the machine key and the
 * debug information folders from an environment block. Both fall back quietly, to all sections on
 * and to an empty folder list.
 */
#include "diagnostics/faultreport/snapshot/output_info.h"

#include <strings.h>

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/snapshot/process_texts.h"

namespace faultreport {
namespace {

inline constexpr size_t kOutputInfoBytes = 30;
inline constexpr std::string_view kDbginfEntry = "@SNAP_DBGINFLIB=";

std::string_view trimmed(std::string_view part) {
  while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
  while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
  // Runs after the blanks are gone, so the quotes are at the very ends. The size test keeps a lone
  // quote from counting as both ends of a pair.
  if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
  return part;
}

}  // namespace

SectionSwitches parse_output_info(std::string_view value) {
  SectionSwitches switches;
  switches.fill(true);
  // Characters at odd positions are skipped whatever they are. "1,0" sets switch 0 on and switch 1
  // off, and leaves switches 2 to 9 on.
  for (size_t i = 0; i < kSectionSwitches && 2 * i < value.size(); ++i) switches[i] = value[2 * i] == '1';
  return switches;
}

SectionSwitches read_output_info() {
  platform::os::RegistryKey key;
  std::string value;
  if (!faulthook::open_machine_key(kProgramKey, key) ||
      !faulthook::read_key_text(key, "OutputInfo", kOutputInfoBytes, value)) {
    return parse_output_info({});
  }
  return parse_output_info(value);
}

std::vector<std::string> dbginf_folders(std::string_view block) {
  std::vector<std::string> folders;
  std::string_view value;
  bool found = false;
  for_each_environment_entry(block, [&](std::string_view entry) {
    if (entry.size() < kDbginfEntry.size() || strncasecmp(entry.data(), kDbginfEntry.data(), kDbginfEntry.size()) != 0)
      return false;
    value = entry.substr(kDbginfEntry.size());
    found = true;
    return true;
  });
  bool quoted = false;
  size_t start = 0;
  // The index runs one past the last character so that the end of the value closes the final part,
  // as a semicolon would. For "a;b";c with the quotes in the value, the parts are a;b and c.
  for (size_t i = 0; found && i <= value.size(); ++i) {
    if (i < value.size() && value[i] == '"') quoted = !quoted;
    if (i < value.size() && (value[i] != ';' || quoted)) continue;
    std::string_view part = trimmed(value.substr(start, i - start));
    if (!part.empty()) folders.emplace_back(part);
    start = i + 1;
  }
  return folders;
}

}  // namespace faultreport
