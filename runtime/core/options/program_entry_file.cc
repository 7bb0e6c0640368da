// The program entry information file (@ZEV_ENTRYFILE): entry names, class
// names and method names mapped to the libraries that hold them, read once
// during the option load into tables 1, 3 and the method table. Dynamic
// CALL and the dynamic loading of classes look them up through the option
// service.

#include <memory>
#include <set>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/mapped_file.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/settings_file_reader.h"

namespace runcore {
namespace {

constexpr size_t kFileOptionBytes = 1023;
constexpr size_t kEnvironmentUnits = 511;
constexpr size_t kPathUnits = 1031;
constexpr uint32_t kWideFileRefused = 61;
constexpr std::string_view kMethodSuffix = ".METHOD";

// The file's name: the program's section, the global lines, the process
// environment, in this order.
std::string entry_file_option(const OptionLoad& load) {
  std::string value = file_option(load, "@ZEV_ENTRYFILE", true, kFileOptionBytes, 4 * kEnvironmentUnits);
  auto wide = platform::os::utf8_to_utf16(value);
  if (!wide || wide->size() <= kEnvironmentUnits) return value;
  return platform::os::utf16_to_utf8(std::u16string_view(*wide).substr(0, kEnvironmentUnits)).value_or("");
}

// A name beginning with a separator or a drive is taken as it is; any other
// is relative to the executable's folder.
std::u16string entry_file_path(const OptionLoad& load, std::string_view name) {
  std::u16string wide = platform::os::utf8_to_utf16(name).value_or(u"");
  bool absolute = !wide.empty() && (wide[0] == u'\\' || wide[0] == u'/' || (wide.size() > 1 && wide[1] == u':'));
  if (absolute) return wide;
  const char16_t* folder = load.store->executable_directory;
  std::u16string path = folder ? folder : u"";
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  return path + wide;
}

bool equal_ignoring_case(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The class of a method section header line ("[class.METHOD]"), or nothing:
// the name is split at its last period, the rest must be ".METHOD" in any
// case followed directly by "]", and no blank may stand between the name's
// first character and the "]". Lead bytes of ANSI files keep their second
// byte, which is never taken for a period or a bracket.
std::optional<std::string_view> method_header_class(std::string_view line, const SettingsFileReader& reader) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  size_t last_period = std::string_view::npos;
  size_t end = std::string_view::npos;
  for (size_t i = 1; i < line.size(); ++i) {
    auto byte = static_cast<unsigned char>(line[i]);
    if (byte == ']') {
      end = i;
      break;
    }
    if (byte == ' ' || byte == '\t') return std::nullopt;
    if (byte == '.') last_period = i;
    if (!reader.utf8() && reader.lead_bytes()[byte] && i + 1 < line.size()) ++i;
  }
  if (end == std::string_view::npos || last_period == std::string_view::npos || last_period == 1) return std::nullopt;
  if (!equal_ignoring_case(line.substr(last_period, end - last_period), kMethodSuffix)) return std::nullopt;
  return line.substr(1, last_period - 1);
}

// Every "<class>.METHOD" section into the method table; only the first
// section of a class counts.
void read_method_sections(OptionLoad& load, SettingsFileReader& reader) {
  std::string_view text = reader.text();
  std::set<std::string> classes;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, next - start);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    auto class_bytes = method_header_class(line, reader);
    start = next;
    if (!class_bytes) continue;
    std::string class_name(*class_bytes);
    if (!reader.utf8()) {
      auto wide = platform::os::ansi_to_utf16(class_name);
      auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
      if (!utf8) continue;
      class_name = *utf8;
    }
    if (!classes.insert(class_name).second) continue;
    // The section's lines run to the next header; the scanner reads them as
    // the lines before a first header.
    reader.read_lines(text.substr(start), QuoteRule::kDoubleQuotes,
                      [&](const std::string& method, std::string_view value) {
                        set_method(load.owner, load.store, class_name, method, value);
                      });
  }
}

}  // namespace

void read_program_entry_file(OptionLoad& load) {
  PCB* pcb = load.pcb;
  std::string name = entry_file_option(load);
  if (name.empty()) return;
  std::u16string path = entry_file_path(load, name);
  if (path.size() > kPathUnits) abnormal_end(pcb, 0, 9999);
  auto utf8_path = platform::os::utf16_to_utf8(path);
  if (!utf8_path) return;

  std::unique_ptr<platform::os::MappedFile> mapped;
  if (platform::os::MappedFile::open(platform::os::native_path(*utf8_path), mapped) !=
      platform::os::MapStatus::kMapped) {
    return;  // a file that cannot be read gives no entries, without a message
  }
  std::string_view text = mapped->bytes();
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    pcb->vector.QTR1MESW(pcb, kWideFileRefused, 0, 1, path.c_str());
    abnormal_end(pcb, 0, static_cast<int32_t>(kWideFileRefused));
  }
  bool utf8 = text.starts_with("\xEF\xBB\xBF");
  if (utf8) text.remove_prefix(3);
  SettingsFileReader reader(load, text, utf8, *utf8_path);
  QuoteRule values = load.store->keep_quotes ? QuoteRule::kSameQuotes : QuoteRule::kDoubleQuotes;

  if (auto program = main_program_name(pcb)) {
    std::string section = *program + ".ENTRY";
    if (!utf8) section = platform::os::utf8_to_ansi(section).value_or(section);
    reader.read(section, OPTION_TABLE_ENTRIES, values);
  }
  reader.read(std::string("ENTRY"), OPTION_TABLE_ENTRIES, values);
  reader.read(std::string("CLASS"), OPTION_TABLE_CLASSES, values);
  read_method_sections(load, reader);
}

}  // namespace runcore
