#include "print/files/settings/print_information.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/runcore.h"

namespace printfiles {
namespace {

// What follows the first ",," of an assignment text: its groups.
std::optional<std::string_view> after_groups_mark(std::string_view text) {
  size_t mark = text.find(",,");
  if (mark == std::string_view::npos) return std::nullopt;
  return text.substr(mark + 2);
}

// Profile reader answers: above 0 a length; 0 and the three answers below
// not there (the core's reader answers -3 for a file that does not exist);
// any other a failed read.
constexpr int32_t kSectionMissing = -2;
constexpr int32_t kFileMissing = -3;
constexpr int32_t kKeyMissing = -4;

}  // namespace

bool equal_either_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(word[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

FileNameSearch print_information_name(std::string_view text) {
  FileNameSearch search;
  auto groups = after_groups_mark(text);
  if (!groups) return search;
  size_t open = groups->find("INF(");
  if (open == std::string_view::npos) return search;
  std::string_view rest = groups->substr(open + 4);
  size_t end = rest.find_first_of(std::string_view(") \0", 3));
  std::string_view name = rest.substr(0, end);
  if (name.empty()) return search;
  // The name is kept in a buffer of its own: a longer one is refused, never cut.
  search.outcome = name.size() > kSettingsFileNameLimit ? FileNameSearch::Outcome::kTooLong
                                                        : FileNameSearch::Outcome::kFound;
  search.name = name;
  return search;
}

FontTableSearch font_table_name(std::string_view text) {
  FontTableSearch search;
  auto groups = after_groups_mark(text);
  if (!groups) return search;
  // The groups after ",," are each introduced by a comma: the first one by
  // the second comma of the mark.
  std::string_view introduced(groups->data() - 1, groups->size() + 1);
  size_t open = introduced.find(",FONT(");
  if (open == std::string_view::npos) return search;
  std::string_view rest = introduced.substr(open + 6);
  size_t close = rest.find(')');
  if (close == std::string_view::npos) {
    search.outcome = FontTableSearch::Outcome::kNotClosed;
    return search;
  }
  search.name = rest.substr(0, close);
  search.outcome = search.name.size() > kSettingsFileNameLimit ? FontTableSearch::Outcome::kTooLong
                                                               : FontTableSearch::Outcome::kFound;
  return search;
}

FontTableSearch font_table_file(PCB* pcb, std::string_view text, std::string& name) {
  FontTableSearch search = font_table_name(text);
  if (search.outcome == FontTableSearch::Outcome::kFound) name.assign(search.name);
  if (search.outcome != FontTableSearch::Outcome::kNone) return search;
  std::string value(kSettingsFileNameLimit, '\0');
  if (auto length = read_option(pcb, "@ZEV_PrintFontTable", value.data(), static_cast<int32_t>(value.size()))) {
    name.assign(value.data(), static_cast<size_t>(*length));
    search.outcome = FontTableSearch::Outcome::kFound;
    search.name = {};
  }
  return search;
}

KeyRead read_profile_key(PCB* pcb, std::string_view file, const char* section, const char* key, char* buffer,
                         int32_t size, int32_t flags) {
  KeyRead read;
  if (file.empty() || file.size() > kSettingsFileNameLimit || size < 1) return read;
  std::string name(file);  // the reader takes a terminated name
  int32_t answer = pcb->vector.QTR1GPPS(pcb, section, key, buffer, size, name.c_str(), flags);
  if (answer > 0) {
    read.outcome = KeyRead::Outcome::kPresent;
    read.length = std::min(answer, size);
  } else if (answer != 0 && answer != kSectionMissing && answer != kFileMissing && answer != kKeyMissing) {
    read.outcome = KeyRead::Outcome::kReadFailed;
  }
  return read;
}

std::optional<int32_t> read_option(PCB* pcb, std::string_view name, char* buffer, int32_t size) {
  std::string terminated(name);
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, terminated.c_str(), buffer,
                                        static_cast<int32_t>(terminated.size() + 1), size, 0, 0);
  if (length < 1) return std::nullopt;
  return std::min(length, size);
}

SettingValue read_print_setting(PCB* pcb, std::string_view file, const PrintSetting& setting, int32_t size) {
  // One byte more than the reader's buffer tells a value that fills it from
  // one that was cut.
  int32_t room = std::max(size, 0) + 1;
  std::vector<char> buffer(static_cast<size_t>(room), '\0');
  auto found = [&](int32_t length, SettingSource source) {
    size_t kept = static_cast<size_t>(std::min(length, std::max(size, 0)));
    return SettingValue{std::string(buffer.data(), kept), source, length > size};
  };
  KeyRead key = read_profile_key(pcb, file, kPrintInformationSection, setting.key, buffer.data(), room);
  if (key.outcome == KeyRead::Outcome::kPresent) return found(key.length, SettingSource::kKey);
  if (setting.option != nullptr) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (auto length = read_option(pcb, setting.option, buffer.data(), room)) {
      return found(*length, SettingSource::kOption);
    }
  }
  return {setting.fallback, SettingSource::kDefault, false};
}

StreamValue stream_value(std::string_view value) {
  if (value.size() == 2) {
    if (equal_either_case(value, "LW")) return StreamValue::kLw;
    if (equal_either_case(value, "JW")) return StreamValue::kHost;
    if (equal_either_case(value, "PR")) return StreamValue::kPrinter;
  } else if (value.size() == 8 && value[3] == '(' && value[7] == ')') {
    if (equal_either_case(value, "SIA(RWN)") || equal_either_case(value, "SIA(TZD)")) return StreamValue::kHost;
  }
  return StreamValue::kNone;
}

bool text_align_top(std::string_view value) { return value == "TOP"; }

OverlayColorMode overlay_color_mode(std::string_view value) {
  if (value == "AUTO") return OverlayColorMode::kAuto;
  if (value == "COLOR") return OverlayColorMode::kColor;
  if (value == "MONO") return OverlayColorMode::kMono;
  return OverlayColorMode::kNotGiven;
}

bool setting_is(std::string_view value, std::string_view word) { return equal_either_case(value, word); }

std::string overlay_name(const SettingValue& value) {
  if (value.cut || value.text.empty() || value.text.size() > 4) return "    ";
  return value.text;
}

std::string overlay_folder(std::string_view value) {
  std::string folder(value);
  if (!folder.empty() && folder.back() != ':' && folder.back() != '\\') folder += '\\';
  return folder;
}

bool setting_is_none(std::string_view value) { return equal_either_case(value, "NONE"); }

FontEntry read_font_entry(PCB* pcb, std::string_view file, int32_t number, int32_t face_size) {
  FontEntry entry;
  char section[24];
  std::snprintf(section, sizeof section, "FONT-%03d", number);
  constexpr int32_t kAnyCase = PROFILE_KEY_ANY_CASE | PROFILE_SECTION_ANY_CASE;
  std::vector<char> face(static_cast<size_t>(std::max(face_size, 1)), '\0');
  KeyRead name = read_profile_key(pcb, file, section, "FontName", face.data(), face_size, kAnyCase);
  if (name.outcome == KeyRead::Outcome::kReadFailed) {
    entry.outcome = FontEntry::Outcome::kFontError;
    return entry;
  }
  if (name.outcome == KeyRead::Outcome::kAbsent) return entry;
  entry.face.assign(face.data(), static_cast<size_t>(name.length));
  char style[8] = {};
  KeyRead read = read_profile_key(pcb, file, section, "Style", style, sizeof style, kAnyCase);
  if (read.outcome == KeyRead::Outcome::kReadFailed) {
    entry.outcome = FontEntry::Outcome::kFontError;
    return entry;
  }
  entry.outcome = FontEntry::Outcome::kFound;
  if (read.outcome == KeyRead::Outcome::kAbsent) return entry;
  std::string_view text(style, static_cast<size_t>(read.length));
  if (text == "R") return entry;
  if (text == "B" || text == "I" || text == "BI" || text == "IB") {
    entry.bold = text.find('B') != std::string_view::npos;
    entry.italic = text.find('I') != std::string_view::npos;
    return entry;
  }
  entry.outcome = FontEntry::Outcome::kFontError;
  return entry;
}

}  // namespace printfiles
