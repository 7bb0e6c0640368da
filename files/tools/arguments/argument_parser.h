// The two syntaxes of utility command lines: the new one (the usage texts'
// syntax, from command lines and the COBOL subroutines, its vector ending
// with "-g") and the old one of the file utility window program. Both fill
// the parsed-argument fields of a UtilityContext.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/tools/filetools.h"

namespace filetools {

// Message numbers of argument errors.
inline constexpr int32_t kUsageMessage = 0;
inline constexpr int32_t kWrongValue = 1056;
inline constexpr int32_t kGivenTwice = 1057;
inline constexpr int32_t kNotThisCommand = 1199;
inline constexpr int32_t kNoEbcdicLibraries = 1200;
inline constexpr int32_t kNoUnicode = 1201;
// Caption text named for anything else that is wrong.
inline constexpr int32_t kArgumentText = 300;

// Shows `message` with one insert (or two) and answers -1.
int32_t argument_error(UtilityContext* context, int32_t message, const std::string& insert,
                       const std::string& second = std::string());
// The same with caption text `text` as the insert.
int32_t argument_error_text(UtilityContext* context, int32_t message, int32_t text);

// The usage texts of a command (one to three inserts of message 0); empty
// for an unknown command. `japanese` picks the forms for country 81.
std::vector<std::string> usage_inserts(const std::string& command, bool japanese);
// The command's name as the first argument gives it: the base name in
// lower case, without a ".exe".
std::string command_name(const char* argument);

// The old syntax of the window program.
int32_t parse_old_syntax(UtilityContext* context, int32_t count, char** arguments);

// Values of the new syntax's options; each answers 0 or -1 after showing
// its message.
int32_t parse_code_set_option(UtilityContext* context, const char* value);
int32_t parse_output_attributes(UtilityContext* context, const char* value);
int32_t parse_input_attributes(UtilityContext* context, const char* value);
int32_t parse_conversion_items(UtilityContext* context, const char* value);
int32_t parse_sort_keys(UtilityContext* context, const char* value);
int32_t parse_browse_option(UtilityContext* context, char which, const char* value);

}  // namespace filetools
