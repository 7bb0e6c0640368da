#include "runtime/core/options/option_values.h"

#include <algorithm>
#include <initializer_list>

namespace runcore {
namespace {

// A value no reader tests for, but that says the default in words ("NO"
// beside "YES"), is taken too.
struct OptionWords {
  std::string_view key;
  std::initializer_list<std::string_view> words;  // empty: a decimal number
};

const OptionWords kOptionWords[] = {
    {"@ZEV_THREAD_MODE", {"SINGLE", "MULTI"}},
    {"@ZEV_DOLVENRA_THREAD", {"MULTI", "SINGLE"}},
    {"@ZEV_CODE_SET", {"UCS-2", "UTF-16", "SHIFT_JIS", "UTF-8"}},
    {"@ZEV_CODE_CHECK", {"NO", "THREAD", "YES"}},
    {"@ZEV_MEMORY_CHECK", {"MODE1", "MODE2", "NO"}},
    {"@ZEV_CSV_TYPE", {"MODE-1", "MODE-2", "MODE-3", "MODE-4"}},
    {"@ZEV_MESS_LEVEL_CONSOLE", {"I", "W", "E", "U", "NO"}},
    {"@WinCloseMsg", {"OFF", "ON"}},
    {"@ZEV_FILE_USE_MESSAGE", {"YES", "NO"}},
    {"@ZEV_ON_EXCEPTION_MESSAGE", {"YES", "NO"}},
    {"@ZEV_GWA_REUSE", {"YES", "NO"}},
    {"@ZEV_UNLOAD_LIBRARY", {"YES", "NO"}},
    {"@ZEV_CSV_OVERFLOW_MESSAGE", {"YES", "NO"}},
    {"@ZEV_FILE_DUP_CLOSE", {"YES", "NO"}},
    {"@ZEV_YIELDCONTROL", {"YES", "NO"}},
    {"@ZEV_RCS_CNVERR_CHECK", {"YES", "NO"}},
    {"@ZEV_RUN_FINALIZER", {"YES", "NO"}},
    {"@ZEV_CBRINFO", {"YES", "NO"}},
    {"@ZEV_SHORTEN_MESSAGE", {"YES", "NO"}},
    {"@ZEV_THREAD_TIMEOUT", {}},
    {"@ZEV_DUMP_OUTPUT", {}},
};

bool decimal_number(std::string_view value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool option_value_taken(std::string_view key, std::string_view value) {
  for (const OptionWords& option : kOptionWords) {
    if (option.key != key) continue;
    if (option.words.size() == 0) return decimal_number(value);
    return std::find(option.words.begin(), option.words.end(), value) != option.words.end();
  }
  return true;
}

}  // namespace runcore
