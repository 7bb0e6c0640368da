// FU0GETAR chooses the syntax of a command's argument vector; FU0GETA2
// parses the new syntax: options checked against the command that may
// take them, each given once, the input file name once.
#include <cstring>
#include <set>
#include <string>

#include "files/tools/arguments/argument_parser.h"
#include "files/tools/arguments/text_cursor.h"
#include "files/tools/services/services.h"

namespace filetools {
namespace {

constexpr const char* kInputFileName = "INPUT FILE NAME";
constexpr const char* kInputFileNameJapanese = "\x93\xfc\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc";

struct OptionRule {
  char letter;
  const char* commands;  // blank-separated; null: every command
};

const OptionRule kOptionRules[] = {
    {'k', "filerecast fileview fileorder filebuild"},
    {'o', "filerecast filebuild filedump fileorder filerepack"},
    {'e', "filebuild"},
    {'d', "filebuild"},
    {'i', "filedump fileview fileorder"},
    {'c', "filerecast"},
    {'s', "fileorder"},
    {'p', "fileview"},
    {'m', nullptr},
};

const OptionRule* rule_of(char letter) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.letter == letter) return &rule;
  }
  return nullptr;
}

bool allowed(const OptionRule& rule, const std::string& command) {
  if (rule.commands == nullptr) return true;
  std::string list = std::string(" ") + rule.commands + " ";
  return list.find(" " + command + " ") != std::string::npos;
}

// "-b" and the number of the caller's message area: accepted only for the
// area the COBOL subroutine entered for the call in progress on this thread.
bool take_caller_area(UtilityContext* context, const char* argument) {
  TextCursor value(argument + 2);
  uint64_t address = 0;
  std::string digits(value.rest());
  if (digits.empty() || digits.size() > 20) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    uint64_t next = address * 10 + static_cast<uint64_t>(c - '0');
    if (next / 10 != address) return false;  // beyond 64 bits
    address = next;
  }
  if (!IsEnteredCallerMessageArea(static_cast<uintptr_t>(address))) return false;
  context->messageMode = -1;
  context->callerMessageArea = reinterpret_cast<char*>(static_cast<uintptr_t>(address));
  return true;
}

int32_t show_usage(UtilityContext* context, const char* command) {
  std::vector<std::string> inserts = usage_inserts(command_name(command), GetCountryCode() == 81);
  inserts.resize(3);
  FU0MESS(context, kUsageMessage, 0, 3, inserts[0].c_str(), inserts[1].c_str(), inserts[2].c_str());
  return -1;
}

// The option's name as it counts for "given twice": "-pe", "-pk", "-po"
// and "-ps" separately, else the dash and the letter.
std::string option_name(const char* argument) {
  if (argument[1] == 'p' && argument[2] != '\0') return std::string(argument, 3);
  return std::string(argument, 2);
}

int32_t parse_option(UtilityContext* context, int32_t count, char** arguments, int32_t& index) {
  const char* argument = arguments[index];
  const char* value = argument + 2;
  switch (argument[1]) {
    case 'k': return 0;  // parsed by the first pass
    case 'o':
      if (*value == '\0') {
        if (index + 1 >= count) return argument_error(context, kWrongValue, "-o");
        value = arguments[++index];
      }
      context->outputFileName = value;
      return 0;
    case 'e':
      if (*value != '\0') return argument_error(context, kWrongValue, "-e");
      context->extendOutput = 1;
      return 0;
    case 'd': return parse_output_attributes(context, value);
    case 'i': return parse_input_attributes(context, value);
    case 'c': return parse_conversion_items(context, value);
    case 's': return parse_sort_keys(context, value);
    case 'p': return parse_browse_option(context, *value, *value == '\0' ? value : value + 1);
    default:  // 'm'
      if (std::strcmp(value, "otif") == 0) context->messageBoxFlag = 1;
      return 0;
  }
}

}  // namespace

int32_t argument_error(UtilityContext* context, int32_t message, const std::string& insert,
                       const std::string& second) {
  FU0MESS(context, message, 0, second.empty() ? 1 : 2, insert.c_str(), second.c_str());
  return -1;
}

int32_t argument_error_text(UtilityContext* context, int32_t message, int32_t text) {
  return argument_error(context, message, caption_text(text));
}

}  // namespace filetools

int32_t FU0GETA2(UtilityContext* context, int32_t count, char** arguments) {
  using namespace filetools;
  if (arguments == nullptr || count < 1) return argument_error_text(context, kWrongValue, kArgumentText);
  int32_t end = count;
  for (int32_t i = 1; i < count; ++i) {
    if (std::strncmp(arguments[i], "-b", 2) != 0) continue;
    if (!take_caller_area(context, arguments[i])) return -1;
    --end;
  }
  int32_t first_code_set = -1;
  for (int32_t i = 1; i < end; ++i) {
    if (std::strncmp(arguments[i], "-k", 2) == 0) {
      if (parse_code_set_option(context, arguments[i] + 2) != 0) return -1;
      first_code_set = i;
      break;
    }
  }
  context->messageBoxFlag = 0;
  if (end == 1) return show_usage(context, arguments[0]);
  context->startKind = 0;
  context->endKind = 0;
  context->browseKeyNumber = 0;
  context->browseOrder = 1;
  std::string command = command_name(arguments[0]);
  std::set<std::string> seen;
  for (int32_t i = 1; i < end; ++i) {
    const char* argument = arguments[i];
    if (argument[0] != '-') {
      if (context->inputFileName != nullptr) {
        return argument_error(context, kGivenTwice, GetCountryCode() == 81 ? kInputFileNameJapanese : kInputFileName);
      }
      context->inputFileName = argument;
      continue;
    }
    const OptionRule* rule = rule_of(argument[1]);
    if (rule == nullptr) return argument_error_text(context, kWrongValue, kArgumentText);
    std::string name = option_name(argument);
    if (!seen.insert(name).second) return argument_error(context, kGivenTwice, name);
    if (!allowed(*rule, command)) return argument_error(context, kNotThisCommand, name, command);
    if (i == first_code_set) continue;
    if (parse_option(context, end, arguments, i) != 0) return -1;
  }
  return 0;
}

int32_t FU0GETAR(UtilityContext* context, int32_t count, char** arguments) {
  using namespace filetools;
  context->messageBoxFlag = 1;
  int32_t finals = 0;
  for (int32_t i = 0; arguments != nullptr && i < count; ++i) {
    if (arguments[i] != nullptr && std::strncmp(arguments[i], "-g", 2) == 0) ++finals;
  }
  if (finals > 1) return argument_error(context, kGivenTwice, "-g");
  if (finals == 1) {
    context->messageBoxFlag = 0;
    return FU0GETA2(context, count - 1, arguments);
  }
  return parse_old_syntax(context, count, arguments);
}
