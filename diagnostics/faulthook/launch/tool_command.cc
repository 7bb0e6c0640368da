#include "diagnostics/faulthook/launch/tool_command.h"

namespace faulthook {
namespace {

struct LineWriter {
  char* out;
  size_t used = 0;
  bool full = false;
  void put(char c) {
    if (used + 1 >= kCommandBytes) {
      full = true;
      return;
    }
    out[used++] = c;
  }
  void put(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) put(*text);
  }
};

bool is_length_letter(char c) { return c == 'l' || c == 'h' || c == 'z' || c == 'j'; }

// Splits `line` into words: blanks separate them, double quotes group
// blanks into a word and are dropped, but for `quotes` kKept in the words
// after the first (the file to run).
bool split_words(ToolCommand& command, Quotes quotes) {
  const char* in = command.line;
  char* out = command.words;
  command.count = 0;
  while (*in != '\0') {
    while (*in == ' ' || *in == '\t') ++in;
    if (*in == '\0') break;
    if (command.count == kMaxWords) return false;
    command.argv[command.count++] = out;
    bool quoted = false;
    for (; *in != '\0' && (quoted || (*in != ' ' && *in != '\t')); ++in) {
      if (*in == '"') {
        quoted = !quoted;
        if (quotes == Quotes::kKept && command.count > 1) *out++ = *in;
      } else {
        *out++ = *in;
      }
    }
    *out++ = '\0';
  }
  command.argv[command.count] = nullptr;
  return command.count > 0;
}

}  // namespace

void format_decimal(uint64_t value, char* out) {
  char digits[21];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
}

bool build_tool_command(const char* pattern, const CommandValues& values, ToolCommand& command, Quotes quotes) {
  LineWriter line{command.line};
  int next = 0;
  for (const char* at = pattern; *at != '\0' && !line.full; ++at) {
    if (*at != '%') {
      line.put(*at);
      continue;
    }
    const char* spec = at + 1;
    if (*spec == '%') {
      line.put('%');
      at = spec;
      continue;
    }
    while (is_length_letter(*spec)) ++spec;
    if (*spec != 'u' && *spec != 'd' && *spec != 's') {
      line.put(*at);
      continue;
    }
    at = spec;
    char number[21];
    switch (next++) {
      case 0:
        format_decimal(values.process_id, number);
        line.put(number);
        break;
      case 1:
        format_decimal(values.event, number);
        line.put(number);
        break;
      case 2:
        line.put(values.arguments);
        break;
      case 3:
        line.put(values.program_path);
        break;
      default:
        break;
    }
  }
  command.line[line.used] = '\0';
  if (line.full) return false;
  return split_words(command, quotes);
}

}  // namespace faulthook
