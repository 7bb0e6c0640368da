// The comparison of a later user's EXTERNAL file description with the
// shared file's: the name of the first attribute that differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/drivers/file_control_block.h"

namespace runcore {

// One side of the comparison: the file's description (the new program's
// template, or the copy in the shared block) and its program.
struct FileDeclaration {
  const FileDescriptionBlock* description;
  uint8_t code_set;                     // the program's, low five bits
  uint8_t format_level;
  bool control_characters;              // control area byte 40 bit 0x01; the shared file's control-character flag
};

// The attribute names as messages show them: 14 characters, blank-padded.
std::string attribute_name(const char* name);

// The first attribute in which `current` differs from `shared`; nothing
// when they agree. `unicode` is the current program's code set test,
// `check_presentation` false under @ZEV_PRESENTATION_FILE_ATTR=NOCHECK.
std::optional<std::string> first_difference(const FileDeclaration& current, const FileDeclaration& shared,
                                            bool check_presentation);

// How many bytes from the description the shared block keeps: the fixed
// part, the names it points to and its attribute part with its keys.
size_t description_extent(const FileDescriptionBlock* description);

// The sequential and print forms (organisation codes 0-3, 8-11 and the
// sequential 64-67): those that may carry ADVANCING and LINAGE.
bool line_form(uint8_t organization);

}  // namespace runcore
