// File names as the utility takes them: typed names (FU0PRCFN), COBOL
// file-name fields (FieldToFileName), the separators of option values
// (FindSeparatorComma) and the end of a name in a command string
// (TerminatedNameLength).
#include <strings.h>

#include <cstring>
#include <string>

#include "files/tools/services/services.h"
#include "platform/os/processes/environment.h"

namespace filetools {
namespace {

constexpr int32_t kMaxTypedName = 1047;

// The characters that matter in a field, in the program's code set.
struct FieldCharacters {
  char blank, star, question, quote, comma;
};
constexpr FieldCharacters kAnsiCharacters{' ', '*', '?', '"', ','};
constexpr FieldCharacters kEbcdicCharacters{'\x40', '\x5C', '\x6F', '\x7F', '\x6B'};

const FieldCharacters& field_characters(int32_t kind) {
  return kind == kEbcdicProgram ? kEbcdicCharacters : kAnsiCharacters;
}

// The UTF-8 name of a Unicode program in the system code page.
bool utf8_to_system(const std::string& name, std::string& out) {
  char16_t wide[kMaxFieldName + 1];
  uint32_t source_length = static_cast<uint32_t>(name.size());
  uint32_t wide_length = sizeof wide;
  if (name.empty()) return false;
  if (FU0UNICV(4, name.data(), &source_length, wide, &wide_length) != 0) return false;
  char ansi[2 * kMaxFieldName + 2];
  uint32_t ansi_length = sizeof ansi;
  if (FU0UNICV(1, wide, &wide_length, ansi, &ansi_length) != 0) return false;
  out.assign(ansi, ansi_length);
  return true;
}

bool ebcdic_to_system(const std::string& name, std::string& out) {
  char pc[2 * kMaxFieldName + 2];
  int32_t produced = 0;
  if (!ConvertYmkOnce(name.data(), static_cast<int32_t>(name.size()), pc, sizeof pc, &produced, "EJ")) return false;
  out.assign(pc, static_cast<size_t>(produced));
  return true;
}

// Steps 2 to 5 of the field rules; false refuses.
bool field_name(const char* field, int32_t length, std::string& name) {
  int32_t kind = ProgramCharacterKind();
  const FieldCharacters& c = field_characters(kind);
  int32_t start = 0;
  while (start < length && field[start] == c.blank) ++start;
  if (start == length) return false;
  int quotes = 0;
  for (int32_t i = start; i < length; ++i) {
    if (field[i] == c.star || field[i] == c.question) return false;
    if (field[i] == c.quote) ++quotes;
  }
  if (quotes % 2 != 0) return false;
  int32_t end = length;
  while (end > start && field[end - 1] == c.blank) --end;
  for (int32_t i = start; i < end; ++i) {
    if (field[i] != c.quote) name += field[i];
  }
  if (kind == kUnicodeProgram) return utf8_to_system(std::string(name), name);
  if (kind == kEbcdicProgram) return ebcdic_to_system(std::string(name), name);
  return true;
}

}  // namespace

int32_t FieldToFileName(const char* field, int32_t length, char* output, int32_t capacity, int32_t* output_length) {
  if (field == nullptr || output == nullptr || output_length == nullptr || length <= 0 || capacity <= 0 ||
      capacity < length || length > kMaxFieldName) {
    return 0;
  }
  std::string name;
  if (!field_name(field, length, name) || name.size() + 1 > static_cast<size_t>(capacity)) {
    // Refused: the field goes on unchanged so that a builder that ignores
    // the answer still passes something the command will report. The
    // terminator is written only where the capacity leaves room for it.
    std::memcpy(output, field, static_cast<size_t>(length));
    if (length < capacity) output[length] = '\0';
    *output_length = length;
    return 0;
  }
  std::memcpy(output, name.data(), name.size());
  output[name.size()] = '\0';
  *output_length = static_cast<int32_t>(name.size());
  return 1;
}

int32_t FindSeparatorComma(const char* text, int32_t length, int32_t n) {
  if (text == nullptr || length <= 0 || n <= 0) return -1;
  const FieldCharacters& c = field_characters(ProgramCharacterKind());
  bool quoted = false;
  int32_t seen = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == c.quote) quoted = !quoted;
    else if (text[i] == c.comma && !quoted && ++seen == n) return i;
  }
  return -1;
}

int32_t TerminatedNameLength(const char* name) {
  std::string setting = platform::os::get_environment("@ZEV_TERMINATE_FILE_NAME").value_or("").substr(0, 4);
  if (strcasecmp(setting.c_str(), "NULL") == 0) return static_cast<int32_t>(std::strlen(name));
  bool quoted = false;
  for (int32_t i = 0; i < kMaxFieldName; ++i) {
    if (name[i] == '\0') return i;
    if (name[i] == '"') quoted = !quoted;
    else if (name[i] == ' ' && !quoted) return i;
  }
  return 0;
}

}  // namespace filetools

int32_t FU0PRCFN(char* text, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  if (length > filetools::kMaxTypedName) length = filetools::kMaxTypedName;
  int32_t start = 0;
  int32_t end = length;
  while (start < end && text[start] == ' ') ++start;
  while (end > start && text[end - 1] == ' ') --end;
  if (end - start >= 2 && text[start] == '"' && text[end - 1] == '"') {
    ++start;
    --end;
  }
  std::memmove(text, text + start, static_cast<size_t>(end - start));
  text[end - start] = '\0';
  return end - start;
}
