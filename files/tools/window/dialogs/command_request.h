// CommandRequest: what one opened command dialog collects, in the order of
// its fields: the work text every control is read into, the argument vector
// built from the option texts, the full paths, the letters and lengths of
// the radios and edits, the key lists of the key dialogs and the code-set
// choice of the main window's menu. Allocated zero-filled through FU0MEMO
// by the menu handler and freed when the dialog ends.
#pragma once

#include <cstdint>

#include "files/tools/window/keys/key_dialogs.h"

namespace filetoolwin {

inline constexpr uint32_t kWorkTextSize = 4096;
inline constexpr uint32_t kPathSize = 1040;           // a full path and its terminator
inline constexpr uint32_t kOptionTextSize = 1040;     // -i and -o
inline constexpr uint32_t kDescriptionSize = 4096;    // -d
inline constexpr uint32_t kSortOptionSize = 4112;     // -s
inline constexpr uint32_t kConversionOptionSize = 2064;  // -c
inline constexpr uint32_t kLetterSize = 16;
inline constexpr uint32_t kCodeSetOptionSize = 124;
inline constexpr int kMaxArguments = 8;

struct CommandRequest {
  char work_text[kWorkTextSize];
  int32_t argument_count;
  char* arguments[kMaxArguments + 1];  // ended by a null pointer
  char input_option[kOptionTextSize];
  char output_description[kDescriptionSize];
  char output_option[kOptionTextSize];
  char sort_option[kSortOptionSize];
  char conversion_option[kConversionOptionSize];
  char input_path[kPathSize];
  char output_path[kPathSize];
  char second_output_path[kPathSize];
  char input_organization[kLetterSize];   // "S", "L", "R" or "I"
  char input_format[kLetterSize];         // "v" or "f"
  char input_length[kLetterSize];         // the maximum record length as typed
  char output_organization[kLetterSize];
  char output_format[kLetterSize];
  char output_length[kLetterSize];
  int32_t extend;                         // load: extend an existing file
  char index_keys[kKeyListSize];          // load: the index key list
  char sort_keys[kKeyListSize];           // sort: the sort key list
  char code_set_option[kCodeSetOptionSize];
  int32_t code_set_text;                  // 0 none, 315, 316, 317 or 358
  int32_t byte_order_text;                // 366 big-endian, 367 little-endian
};

}  // namespace filetoolwin
