// The file name a loaded access method's OPEN hands to its library, resolved
// from the ACB by its assignment kind: a runtime option named by the file
// identifier (0), the literal (1), or a data name (3, 4) converted from the
// program's code set to the ANSI code page. An ASSIGN value names the file
// before its first comma outside double quotes. Names longer than the
// 1,024-character name buffer are refused (0x7F05), never cut to another
// file's name.
#pragma once

#include <stdint.h>

#include <string>

#include "files/drivers/access_method_blocks.h"
#include "files/drivers/methods/lock_failure_texts.h"
#include "runtime/core/runcore.h"

namespace access_methods {

inline constexpr int32_t kAssignNameCharacters = 1024;
inline constexpr uint8_t kNameSourceLiteral = 253, kNameSourceStream = 255;
// The ACB open-status bit of a standard stream.
inline constexpr uint8_t kAcbStateStream = 0x40;

// Where the access method keeps the resolved name: its buffer
// (kAssignNameCharacters + 1 bytes), the pointer to the name's source, the
// name-source mark, and the texts a conversion failure leaves per file.
struct NameTarget {
  char* name;
  const char** name_text;
  uint8_t* name_source;
  LockTexts* texts;
};

// 0 with the name in the buffer and the ACB's resolved name and length set;
// else the feedback of a failed resolution (0x7F05, 0x7F26) or -1 without a
// calling program. A kind other than 0, 1, 3 and 4 is a fatal report.
int32_t resolve_assign_name(PCB* pcb, RCB* rcb, ACB* acb, const NameTarget& target);
// The whole value of the runtime option the ACB's file identifier names
// (empty without one, or for a value the buffer cannot hold whole): 0, or
// the feedback of a failed conversion (its text kept in `texts`) or -1
// without a calling program.
int32_t assign_option_value(PCB* pcb, RCB* rcb, ACB* acb, LockTexts* texts, std::string* value);
// The name before the first comma outside double quotes of an ASSIGN value,
// cleaned, into `name` (kAssignNameCharacters + 1 bytes): its length, 0 for
// an empty name, -1 for one longer than the buffer.
int32_t parse_assign_value(const char* text, int32_t length, char* name);

}  // namespace access_methods
