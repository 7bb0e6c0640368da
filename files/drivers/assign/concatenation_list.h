// The CONCAT(name name ...) element of an ASSIGN value that another file
// system's library reads itself (the file-system choice leaves such a
// value alone): the external handler's and the database ISAM library's
// sequential drivers take it at OPEN, read with the rules of native files,
// and give each member of the concatenation its own name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/drivers/file_control_block.h"

struct RCB;

namespace recdrivers {

// Where the CONCAT( element begins among the elements after the file name
// (0: the value has none), the names of its list (within the value) and
// whether the list can be used (closed by ")" followed by the end or a
// comma, no empty name, none longer than `name_limit`).
struct ConcatenationList {
  size_t element = 0;
  std::vector<std::string_view> names;
  bool usable = false;
};
ConcatenationList concatenation_list(std::string_view value, size_t name_limit);

// Reads a concatenation from the file's ASSIGN value: without one the
// file is a plain file (CONCAT flag and member count cleared); with one
// the flag and the count are set and the value stays in a name block
// until the end of the OPEN (the frame releases it). False when the list
// cannot be used (the caller refuses the OPEN).
bool take_concatenation(RCB* rcb, FileControlBlock* file, const std::string& value, size_t name_limit);

// The members' names during the OPEN (empty for a file of one member).
std::vector<std::string_view> member_names(const FileControlBlock* file);

}  // namespace recdrivers
