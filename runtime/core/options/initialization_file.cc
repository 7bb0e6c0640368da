// The runtime initialization file ("QRVAN85.ZEV"): where it is, and reading
// its global lines, the program's section and the program's entry section
// into the option store during the option load.

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/mapped_file.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/options/command_line_split.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/option_sources.h"
#include "runtime/core/options/settings_file_reader.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

constexpr std::string_view kDefaultFileName = "QRVAN85.ZEV";
constexpr size_t kNameBlockBytes = 3075;
constexpr size_t kCbrFileUnits = 1025;
constexpr uint32_t kNameNotConverted = 60;
constexpr uint32_t kWideFileRefused = 61;
constexpr uint32_t kFileUnreadable = 62;
constexpr uint32_t kFileReport = 70;

// The executable directory in UTF-8, ending with a separator.
std::string executable_directory(const OptionLoad& load) {
  const char16_t* folder = load.store->executable_directory;
  auto text = platform::os::utf16_to_utf8(folder ? std::u16string_view(folder) : std::u16string_view());
  if (!text) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", platform::os::last_error());
    issue_message(load.pcb, kNameNotConverted, {"EXECUTING PATH", code});
    abnormal_end(load.pcb, 0, static_cast<int32_t>(kNameNotConverted));
  }
  return *text;
}

// @ZEV_CBRFILE: leading blanks and enclosing quotes dropped, relative names
// made absolute against the current directory.
std::optional<std::string> environment_name() {
  auto value = platform::os::get_environment("@ZEV_CBRFILE");
  if (!value) return std::nullopt;
  auto wide = platform::os::utf8_to_utf16(*value);
  if (!wide) return std::nullopt;
  auto cut = platform::os::utf16_to_utf8(std::u16string_view(*wide).substr(0, kCbrFileUnits));
  std::string_view name = without_leading_spaces(*cut);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (without_trailing_spaces(name).empty()) return std::nullopt;
  if (platform::os::absolute_path(name)) return std::string(name);
  auto current = platform::os::current_directory();
  if (!current) return std::nullopt;
  return *current + "/" + std::string(name);
}

struct Location {
  std::string path;
  bool found = true;  // false: no file was found beside the program or named
};

Location locate(const OptionLoad& load, const std::string& directory) {
  PCB* pcb = load.pcb;
  if (pcb->initialization_file != nullptr) {
    std::string named = pcb->initialization_file;
    return {platform::os::absolute_path(named) ? named : directory + named};
  }
  Location location;
  std::optional<std::string> given;
  if (pcb->run_flags & PCB_RUN_COMMAND_LINE) given = command_line_name(command_tail());
  if (given) {
    location.path = platform::os::absolute_path(*given) ? *given : directory + *given;
  } else {
    location.path = directory + std::string(kDefaultFileName);
    if (!platform::os::file_readable(platform::os::native_path(location.path))) {
      auto from_environment = environment_name();
      if (from_environment) location.path = *from_environment;
      else location.found = false;
    }
  }
  if (const auto* host = static_cast<const HOST_RECORD*>(pcb->host_record)) {
    if (host->initialization_file != nullptr && host->initialization_file_length > 0) {
      std::string_view ansi = without_trailing_spaces(std::string_view(host->initialization_file, host->initialization_file_length));
      auto wide = platform::os::ansi_to_utf16(ansi);
      auto name = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
      if (name) location = {*name, true};
    }
  }
  return location;
}

// Keeps the full name in the PCB's name block; a name that does not fit is
// refused rather than cut.
bool keep_name(PCB* pcb, const std::string& path) {
  if (path.size() >= kNameBlockBytes) return false;
  if (pcb->initialization_file == nullptr) {
    void* block = nullptr;
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, kNameBlockBytes);
    pcb->initialization_file = static_cast<char*>(block);
  }
  std::memset(pcb->initialization_file, 0, kNameBlockBytes);
  std::memcpy(pcb->initialization_file, path.data(), path.size());
  return true;
}

// Message 62 with the file's path and the system's reason: "W" when the run
// goes on without the file's options, "U" before it ends.
void report_unreadable(PCB* pcb, const std::string& path, char severity, int error) {
  std::u16string level(1, static_cast<char16_t>(severity));
  std::u16string file = platform::os::utf8_to_utf16(path).value_or(u"");
  std::u16string reason = platform::os::utf8_to_utf16(std::strerror(error)).value_or(u"");
  pcb->vector.QTR1MESW(pcb, kFileUnreadable, 1, 3, level.c_str(), file.c_str(), reason.c_str());
}

// A named file whose folder does not exist ends the run, which says where
// it looked and why it failed.
void check_directory(PCB* pcb, const std::string& path) {
  size_t end = path.find_last_of("/\\:");
  if (end == std::string::npos) return;
  std::string directory = path.substr(0, end + 1);
  if (directory.size() <= 1) return;
  auto status = platform::os::file_status(platform::os::native_path(directory));
  if (!status || status->kind != platform::os::FileKind::kDirectory) {
    report_unreadable(pcb, path, 'U', status ? ENOTDIR : ENOENT);
    abnormal_end(pcb, 0, static_cast<int32_t>(kFileUnreadable));
  }
}

// Drops one pair of enclosing quotes from the values of the program's
// section once the quotation flag is known.
void unquote_section_values(OptionLoad& load) {
  std::vector<std::pair<std::string, std::string>> changed;
  for_each_option(load.store, OPTION_TABLE_SECTION, [&](const OptionEntry& entry) {
    std::string_view value = without_quotes(entry.value(), QuoteRule::kSameQuotes);
    if (value.size() != entry.value().size()) changed.emplace_back(entry.key(), value);
  });
  for (const auto& [key, value] : changed) {
    set_option(load.owner, load.store, OPTION_TABLE_SECTION, key, value, InsertRule::kReplace);
  }
}

void report_file(PCB* pcb, const Location& location, const std::string& directory,
                 const std::optional<std::string>& section) {
  std::string file = location.path;
  if (!location.found) file = "NONE(EXE=" + directory + " DLL=NONE)";
  std::u16string inserts[4] = {
      u"", pcb->single_thread == 1 ? u"SINGLE" : u"MULTI",
      platform::os::utf8_to_utf16(file).value_or(u""),
      section ? u" SECTION=" + platform::os::utf8_to_utf16(*section).value_or(u"") : u""};
  pcb->vector.QTR1MESW(pcb, kFileReport, 1, 4, inserts[0].c_str(), inserts[1].c_str(), inserts[2].c_str(),
                       inserts[3].c_str());
}

}  // namespace

void read_initialization_file(OptionLoad& load) {
  PCB* pcb = load.pcb;
  std::string directory = executable_directory(load);
  Location location = locate(load, directory);
  if (!keep_name(pcb, location.path)) return;
  check_directory(pcb, location.path);

  std::unique_ptr<platform::os::MappedFile> mapped;
  std::string_view text;
  platform::os::MapStatus opened = platform::os::MappedFile::open(platform::os::native_path(location.path), mapped);
  if (opened == platform::os::MapStatus::kMapped) {
    text = mapped->bytes();
  } else if (location.found) {
    // A file that was named or found but cannot be read: the run goes on
    // without its options, and the user learns why.
    int error = opened == platform::os::MapStatus::kNotFound ? ENOENT : static_cast<int>(platform::os::last_error());
    report_unreadable(pcb, location.path, 'W', error != 0 ? error : EIO);
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    auto path = platform::os::utf8_to_utf16(location.path).value_or(u"");
    pcb->vector.QTR1MESW(pcb, kWideFileRefused, 0, 1, path.c_str());
    abnormal_end(pcb, 0, static_cast<int32_t>(kWideFileRefused));
  }
  bool utf8 = text.starts_with("\xEF\xBB\xBF");
  if (utf8) text.remove_prefix(3);
  SettingsFileReader reader(load, text, utf8, location.path);

  reader.read(std::nullopt, OPTION_TABLE_GLOBAL, QuoteRule::kKeep);
  std::string use = file_option(load, "@ZEV_CBRFILE_SECTION", false, 4, 15);
  bool sections = pcb->single_thread == 1 || use == "USE";
  std::optional<std::string> program;
  if (sections) program = main_program_name(pcb);
  // The section names of an ANSI file are ANSI.
  std::optional<std::string> section = program;
  if (section && !utf8) section = platform::os::utf8_to_ansi(*section);
  if (section) reader.read(section, OPTION_TABLE_SECTION, QuoteRule::kKeep);

  if (file_option(load, "@ZEV_CBRINFO", section.has_value(), 12, 12) == "YES") {
    report_file(pcb, location, directory, program);
  }
  load.store->entry_names_any_case =
      file_option(load, "@ZEV_PGMENTRYINF_CASE", section.has_value(), 12, 12) == "EQUIVALENCE" ? 1 : 0;
  if (auto* information = static_cast<PROGRAM_INFORMATION_RECORD*>(pcb->program_information)) {
    // What the setup window shows and saves.
    information->section_flag = use == "USE" ? 1 : 0;
    information->entry_names_any_case = load.store->entry_names_any_case;
    information->section_name = information->program_name;
  }
  if (file_option(load, "@ZEV_CBRQUOTATION", section.has_value(), 12, 12) == "LEAVE") {
    load.store->keep_quotes = 1;
    unquote_section_values(load);
  }
  if (section) {
    reader.read(*section + ".ENTRY", OPTION_TABLE_ENTRIES,
                load.store->keep_quotes ? QuoteRule::kSameQuotes : QuoteRule::kDoubleQuotes);
  }
}

}  // namespace runcore
