#include "forms/preview/command_line/command_line.h"

#include <strings.h>

#include <cctype>

#include "forms/preview/command_line/path_kinds.h"
#include "forms/preview/messages/preview_messages.h"
#include "platform/os/codepages/lead_bytes.h"

namespace printpreview {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool equals_nocase(std::string_view text, std::string_view other) {
  return text.size() == other.size() && starts_with_nocase(text, other);
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

enum class ValueOption { kTrace, kPrinterInfo, kFolder, kPages, kPrefix, kZoom };

struct ValueSpec {
  const char* letters;
  ValueOption option;
  size_t limit;
};

// In the order they are tested: a longer option after a shorter one that
// begins it would never be reached, hence -ep before -e.
constexpr ValueSpec kValueOptions[] = {
    {"-i", ValueOption::kTrace, 259},  {"-pi", ValueOption::kPrinterInfo, 259}, {"-f", ValueOption::kFolder, 255},
    {"-ep", ValueOption::kPages, 6},   {"-e", ValueOption::kPrefix, 259},       {"-zm", ValueOption::kZoom, 7},
};

struct FlagSpec {
  const char* name;
  bool PreviewCommandLine::*flag;
};

constexpr FlagSpec kFlags[] = {
    {"-x1", &PreviewCommandLine::keep_on_error}, {"-xa", &PreviewCommandLine::keep_all},
    {"-xp", &PreviewCommandLine::keep_prt_tmp},  {"-xf", &PreviewCommandLine::keep_fnt_tmp},
    {"-xt", &PreviewCommandLine::keep_others},   {"-xe", &PreviewCommandLine::keep_err_tmp},
    {"-p", &PreviewCommandLine::preview_mode},   {"-m", &PreviewCommandLine::quiet_mode},
    {"-w", &PreviewCommandLine::message_boxes},
};

bool& given_flag(PreviewCommandLine& o, ValueOption option) {
  switch (option) {
    case ValueOption::kTrace:
      return o.given_trace;
    case ValueOption::kPrinterInfo:
      return o.given_printer_info;
    case ValueOption::kFolder:
      return o.given_folder;
    case ValueOption::kPages:
      return o.given_pages;
    case ValueOption::kPrefix:
      return o.given_prefix;
    case ValueOption::kZoom:
      break;
  }
  return o.given_zoom;
}

// A value without the double quotes that enclose it: the engine writes them
// (-i"trace.log"), a shell has taken them away (-itrace.log).
std::string_view without_enclosing_quotes(std::string_view value) {
  bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// Whether the option takes the value at all: -ep takes digits only, so
// that "-eprefix", which a shell made of -e"prefix", is read as -e.
bool takes_value(ValueOption option, std::string_view value) {
  return option != ValueOption::kPages || all_digits(value);
}

void read_zoom(const std::string& value, PreviewCommandLine& o) {
  o.zoom_text = value;
  o.zoom_mode = ZoomMode::kWholePage;
  if (value == "W" || value == "w") {
    o.zoom_mode = ZoomMode::kPageWidth;
  } else if (all_digits(value)) {
    o.zoom_percent = std::stoi(value);
    if (o.zoom_percent >= 10 && o.zoom_percent <= 400) o.zoom_mode = ZoomMode::kPercent;
  }
}

bool store_value(ValueOption option, std::string value, PreviewCommandLine& o) {
  switch (option) {
    case ValueOption::kTrace:
      o.trace_file = std::move(value);
      return true;
    case ValueOption::kPrinterInfo:
      o.printer_info_file = std::move(value);
      return true;
    case ValueOption::kFolder:
      // A separator just before the closing quote names the same folder.
      if (value.size() > 1 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
      o.work_folder = resolve_in_zeldtmp(value);
      return true;
    case ValueOption::kPrefix:
      o.page_file_prefix = std::move(value);
      return true;
    case ValueOption::kPages:
      if (!all_digits(value)) return false;
      o.total_pages = std::stoi(value);
      return true;
    case ValueOption::kZoom:
      read_zoom(value, o);
      return true;
  }
  return false;
}

// The argument at `at`, and the one after it when it is the option's value
// (a shell passes -i trace.log as two); false when it is refused. A value
// comes with or without its enclosing quotes, as the engine or a shell
// passes it.
bool read_argument(const std::vector<std::string>& arguments, size_t& at, PreviewCommandLine& o) {
  const std::string& argument = arguments[at];
  for (const ValueSpec& spec : kValueOptions) {
    if (!starts_with_nocase(argument, spec.letters)) continue;
    std::string_view rest = std::string_view(argument).substr(std::char_traits<char>::length(spec.letters));
    bool separate = rest.empty() && at + 1 < arguments.size() && !arguments[at + 1].starts_with("-");
    if (separate) rest = arguments[at + 1];
    if (rest.empty()) return false;  // an option without its value
    std::string_view value = without_enclosing_quotes(rest);
    if (value.size() > spec.limit || !takes_value(spec.option, value)) {
      // Only an unquoted value can belong to a shorter option's letters.
      if (argument.find('"') == std::string::npos && !separate) continue;
      return false;
    }
    bool& given = given_flag(o, spec.option);
    if (given && !o.debug_mode) return false;
    given = true;
    if (separate) ++at;
    return store_value(spec.option, std::string(value), o);
  }
  for (const FlagSpec& spec : kFlags) {
    if (!equals_nocase(argument, spec.name)) continue;
    bool& flag = o.*spec.flag;
    if (flag && !o.debug_mode) {
      flag = false;  // a repeated flag is undone as well as refused
      return false;
    }
    flag = true;
    return true;
  }
  return starts_with_nocase(argument, "-debug");
}

}  // namespace

std::vector<std::string> split_arguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool in_argument = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (!quoted && (c == ' ' || c == '@')) {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
      continue;
    }
    in_argument = true;
    current += c;
    if (c == '"') {
      quoted = !quoted;
    } else if (platform::os::ansi_lead_byte(static_cast<unsigned char>(c)) && i + 1 < line.size()) {
      current += line[++i];
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<Refusal> parse_arguments(const std::vector<std::string>& arguments, PreviewCommandLine& o) {
  const Refusal bad_option{kMsgBadOption, {}, {}};
  for (const std::string& argument : arguments) {
    if (!starts_with_nocase(argument, "-debug")) continue;
    if (o.debug_mode) return bad_option;
    o.debug_mode = true;
  }
  for (size_t at = 0; at < arguments.size(); ++at) {
    if (!read_argument(arguments, at, o)) return bad_option;
  }
  if (!o.debug_mode && !(o.given_trace && o.given_printer_info && o.given_folder)) return bad_option;
  if (o.debug_mode) {
    o.preview_mode = false;
    o.keep_all = true;
  }
  if (o.quiet_mode) o.message_boxes = false;
  if (o.preview_mode && !o.given_prefix) return bad_option;
  if (o.total_pages < 1 || o.total_pages > 99999) return bad_option;
  return std::nullopt;
}

std::string usage_text() {
  return "Usage: printpreview -options\n"
         "    -options:\n"
         "        -i\"Tracing file name\"\n"
         "        -pi\"Printer information file name\"\n"
         "        -f\"Printing resources storage directory name\"\n"
         "        [-d]       Printing resources elimination option\n"
         "        [-p]       Preview option\n"
         "        [-m]       Print message option\n"
         "        [-w]       Message output point choice option\n"
         "        [-e\"EMF-file specific name\"]\n"
         "        [-ep\"The number of total pages\"]\n"
         "        [-debug]   Printing reappearance option\n";
}

}  // namespace printpreview
