// The name block the file-system choice leaves in a FileControlBlock at
// OPEN: the file name, a NUL, then (for a value with options) the option
// text and a second NUL, in the run unit's per-thread memory. The driver
// releases it at the end of its OPEN.
#pragma once

#include <cstdint>
#include <string_view>

struct FileControlBlock;
struct RCB;

namespace recdrivers {

struct NameBlock {
  uint32_t length;                      // of the file name, without the NUL
  char text[1];                         // the file name and its NUL, then the option text and a NUL
};

// A new block holding `value` (name and options) whose file name is all
// of it until set_name_length cuts it.
NameBlock* new_name_block(RCB* rcb, std::string_view value);
// Ends the file name after `length` bytes; the rest stays behind the NUL.
void set_name_length(NameBlock* block, uint32_t length);
// The option text behind the file name (empty when there is none).
std::string_view option_text(const NameBlock* block);
// Frees the file's name block, if any, and clears the field.
void release_name_block(RCB* rcb, FileControlBlock* file);

}  // namespace recdrivers
