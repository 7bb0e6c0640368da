// The just-in-time setting: which failures the hook catches and which tool
// it starts, as "@ZEV_JUSTINTIME_DEBUG" (or the stored default) gives them:
//   <error kind> , [<server> /] <tool> [<blank> <arguments>]
#pragma once

#include <string>
#include <string_view>

namespace faulthook {

inline constexpr size_t kSettingBytes = 5200;

enum class ErrorKind { kNone, kAll, kCobolOnly, kApplicationOnly };

struct JitSetting {
  ErrorKind kind = ErrorKind::kAll;
  bool invalid_kind = false;  // a word other than the four: taken as ALLERR
  std::string server;
  std::string tool;  // upper case
  std::string arguments;
};

// Splits a setting text; a text longer than kSettingBytes is cut there.
JitSetting parse_jit_setting(std::string_view text);

// Splits the tool part alone ([<server> /] <tool> [<blank> <arguments>]),
// as the attach option gives it, into `setting`.
void parse_tool_part(std::string_view text, JitSetting& setting);

// Trims blanks (spaces and tabs) at both ends.
std::string_view trim_blanks(std::string_view text);

std::string upper_ascii(std::string_view text);

}  // namespace faulthook
