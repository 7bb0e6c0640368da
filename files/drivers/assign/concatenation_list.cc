/*
 * Finds the CONCAT( element of an ASSIGN value, checks its list and keeps a usable value in a name
 * block. member_names later reads the list again from that block, so it depends on
 * take_concatenation having set both the flag and the block.
 */
#include "files/drivers/assign/concatenation_list.h"

#include <cstdint>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"

namespace recdrivers {
namespace {

constexpr std::string_view kConcat = "CONCAT(";

// Where the CONCAT( element begins among the elements after the file name,
// or 0.
size_t concat_element(std::string_view value) {
  // In "x,,CONCAT(a b)" the commas at 1 and 2 are tried and 3 is returned. An element follows a
  // comma, so 0 is free to mean none.
  size_t comma = first_unquoted_comma(value);
  while (comma != std::string_view::npos) {
    size_t from = comma + 1;
    if (value.substr(from, kConcat.size()) == kConcat) return from;
    size_t next = first_unquoted_comma(value.substr(from));
    comma = next == std::string_view::npos ? next : from + next;
  }
  return 0;
}

bool usable(std::string_view value, size_t at, const std::vector<std::string_view>& names, size_t name_limit) {
  size_t close = closing_parenthesis(value, at + kConcat.size());
  if (close == std::string_view::npos || (close + 1 < value.size() && value[close + 1] != ',')) return false;
  // The count is stored in 16 bits, so a longer list is refused rather than cut.
  if (names.empty() || names.size() > UINT16_MAX) return false;
  for (std::string_view name : names) {
    if (name.empty() || name.size() > name_limit) return false;
  }
  return true;
}

}  // namespace

ConcatenationList concatenation_list(std::string_view value, size_t name_limit) {
  ConcatenationList list;
  list.element = concat_element(value);
  if (list.element == 0) return list;
  list.names = concatenation_names(value.substr(list.element));
  list.usable = usable(value, list.element, list.names, name_limit);
  return list;
}

bool take_concatenation(RCB* rcb, FileControlBlock* file, const std::string& value, size_t name_limit) {
  // Cleared first, so a plain or refused file keeps no flag from an earlier OPEN.
  file->assign_options &= static_cast<uint8_t>(~kAssignConcat);
  file->concatenation_count = 0;
  ConcatenationList list = concatenation_list(value, name_limit);
  if (list.element == 0) return true;
  if (!list.usable) return false;
  file->assign_options |= kAssignConcat;
  file->concatenation_count = static_cast<uint16_t>(list.names.size());
  // The CONCAT element stays behind the name block's NUL.
  NameBlock* block = new_name_block(rcb, value);
  // The comma before the element becomes the NUL, so option_text starts right at CONCAT(.
  set_name_length(block, static_cast<uint32_t>(list.element - 1));
  file->name_block = block;
  return true;
}

// The names point into the name block and end with it.
std::vector<std::string_view> member_names(const FileControlBlock* file) {
  if (!(file->assign_options & kAssignConcat) || file->name_block == nullptr) return {};
  return concatenation_names(option_text(static_cast<const NameBlock*>(file->name_block)));
}

}  // namespace recdrivers
