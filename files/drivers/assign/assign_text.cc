#include "files/drivers/assign/assign_text.h"

#include "files/drivers/file_control_block.h"

namespace recdrivers {
namespace {

// The keywords are read from at most this many bytes of the value.
constexpr size_t kKeywordTextLimit = 2048;

struct FileSystemKeyword {
  std::string_view word;
  uint8_t flag;
  bool (*fits)(uint8_t organization);
};

bool sequential_relative_or_indexed(uint8_t organization) {
  return organization == FILE_ORGANIZATION_SEQUENTIAL || organization == FILE_ORGANIZATION_RELATIVE ||
         organization == FILE_ORGANIZATION_INDEXED;
}
bool sequential_or_indexed(uint8_t organization) {
  return organization == FILE_ORGANIZATION_SEQUENTIAL || organization == FILE_ORGANIZATION_INDEXED;
}
bool any_organization(uint8_t) { return true; }

constexpr FileSystemKeyword kKeywords[] = {
    {"XDM", kFileSystemIsam, sequential_relative_or_indexed},
    {"BTRV", kFileSystemBtrieve, sequential_or_indexed},
    {"EXFH", kFileSystemHandler, any_organization},
};

// Where the option that starts at `from` ends: the next comma outside
// quotes, or the end of the text.
size_t option_end(std::string_view text, size_t from) {
  size_t comma = first_unquoted_comma(text.substr(from));
  return comma == std::string_view::npos ? text.size() : from + comma;
}

// Blanks outside quotes separate the names of a CONCAT list.
uint16_t names_in_list(std::string_view list) {
  bool quoted = false;
  uint16_t count = 1;
  for (char c : list) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) ++count;
  }
  return count;
}

uint8_t first_option_flag(std::string_view word, bool* valid) {
  *valid = true;
  if (word == "BSAM") return kAssignBsam;
  if (word == "LFS") return kAssignLfs;
  if (word == "LBSAM") return kAssignLbsam;
  if (word == "DUMMY") return kAssignDummy;
  *valid = word.empty();
  return 0;
}

bool combination_allowed(uint8_t flags, uint8_t name_kind, uint8_t organization) {
  if ((flags & (kAssignMod | kAssignConcat | kAssignDummy)) && name_kind != kNameFileIdentifier) return false;
  if (organization == FILE_ORGANIZATION_PRINT_2 && (flags & (kAssignMod | kAssignConcat))) return false;
  if ((organization == FILE_ORGANIZATION_RELATIVE || organization == FILE_ORGANIZATION_INDEXED) &&
      (flags & (kAssignMod | kAssignConcat | kAssignBsam | kAssignLbsam))) {
    return false;
  }
  return (flags & (kAssignLfs | kAssignLbsam)) == 0;
}

}  // namespace

size_t first_unquoted_comma(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ',' && !quoted) return i;
  }
  return std::string_view::npos;
}

std::string_view without_trailing_spaces_and_nuls(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

bool is_pipe_name(std::string_view value) {
  size_t pair = value.find("\\\\");
  if (pair == std::string_view::npos) return false;
  size_t next = value.find('\\', pair + 2);
  return next != std::string_view::npos && value.substr(next + 1, 5) == "pipe\\";
}

KeywordChoice read_file_system_keyword(std::string_view after_comma, uint8_t name_kind, uint8_t organization) {
  std::string_view text = without_trailing_spaces_and_nuls(after_comma.substr(0, kKeywordTextLimit));
  size_t comma = text.find(',');
  std::string_view word = text.substr(0, comma);
  KeywordChoice choice;
  for (const auto& keyword : kKeywords) {
    if (word == keyword.word && keyword.fits(organization)) choice.file_system = keyword.flag;
  }
  if (choice.file_system != kFileSystemHandler || name_kind != kNameFileIdentifier) return choice;
  if (comma == std::string_view::npos) return choice;
  // EXFH,INF(profile),DUMMY: the handler's profile is skipped; a DUMMY
  // behind it makes the file a native dummy file.
  std::string_view rest = text.substr(comma + 1);
  if (rest.substr(0, 4) == "INF(") {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == ')' && (i + 1 == rest.size() || rest[i + 1] == ',')) last = i;
    }
    if (last != std::string_view::npos) {
      rest.remove_prefix(last + 1);
      if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    }
  }
  if (rest == "DUMMY") choice = {kFileSystemNative, true};
  return choice;
}

std::optional<AssignOptions> read_assign_options(std::string_view text, uint8_t name_kind, uint8_t organization) {
  text = without_trailing_spaces_and_nuls(text);
  size_t comma = first_unquoted_comma(text);
  if (comma == std::string_view::npos) return AssignOptions{text.size(), 0, 0};
  AssignOptions options;
  options.name_length = without_trailing_spaces_and_nuls(text.substr(0, comma)).size();

  size_t from = comma + 1;
  size_t end = option_end(text, from);
  bool valid = false;
  options.flags = first_option_flag(text.substr(from, end - from), &valid);
  // An empty first option must be followed by a comma.
  if (!valid || (options.flags == 0 && end == text.size())) return std::nullopt;
  if (options.flags == kAssignDummy) options.name_length = 0;

  while (end < text.size()) {
    from = end + 1;
    std::string_view rest = text.substr(from);
    if (rest.substr(0, 7) == "CONCAT(") {
      size_t close = closing_parenthesis(text, from + 7);
      if (close == std::string_view::npos || (options.flags & kAssignConcat)) return std::nullopt;
      if (close + 1 < text.size() && text[close + 1] != ',') return std::nullopt;
      options.flags |= kAssignConcat;
      options.concatenation_count = names_in_list(text.substr(from + 7, close - from - 7));
      end = close + 1;
      continue;
    }
    end = option_end(text, from);
    std::string_view word = text.substr(from, end - from);
    if (word == "MOD" && !(options.flags & kAssignMod)) {
      options.flags |= kAssignMod;
    } else if (word == "DUMMY" && end == text.size() && !(options.flags & kAssignDummy)) {
      options.flags |= kAssignDummy;
    } else {
      return std::nullopt;
    }
  }
  if (!combination_allowed(options.flags, name_kind, organization)) return std::nullopt;
  if (options.flags & kAssignDummy) options = {options.name_length, kAssignDummy, 0};
  return options;
}

std::vector<std::string_view> concatenation_names(std::string_view text) {
  std::vector<std::string_view> names;
  size_t open = text.find("CONCAT(");
  if (open == std::string_view::npos) return names;
  bool quoted = false;
  size_t start = open + 7;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') return names;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ' ' || c == ')') {
      names.push_back(text.substr(start, i - start));
      start = i + 1;
      if (c == ')') return names;
    }
  }
  return names;
}

size_t closing_parenthesis(std::string_view text, size_t from) {
  bool quoted = false;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ')' && !quoted) return i;
  }
  return std::string_view::npos;
}

}  // namespace recdrivers
