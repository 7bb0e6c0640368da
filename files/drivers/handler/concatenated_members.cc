// A concatenation at the user's handler. The file-system choice leaves the
// ASSIGN value of a handler file to this library, so the sequential driver
// reads the CONCAT(name name ...) element itself at OPEN, with the rules
// of native files: a file-identifier's value, names separated by single
// blanks outside double quotes, the list closed by ")" and followed by the
// end or a comma. Each member goes to the handler by its own name.

#include <optional>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"
#include "files/drivers/handler/handler_access.h"
#include "files/drivers/handler/sequential_handler.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace handlerdrivers {
namespace {

constexpr int16_t kInvalidAssign = 157;
constexpr std::string_view kConcat = "CONCAT(";

// Where the CONCAT( element begins among the elements after the file name.
std::optional<size_t> concat_element(std::string_view value) {
  size_t comma = recdrivers::first_unquoted_comma(value);
  while (comma != std::string_view::npos) {
    size_t from = comma + 1;
    if (value.substr(from, kConcat.size()) == kConcat) return from;
    size_t next = recdrivers::first_unquoted_comma(value.substr(from));
    comma = next == std::string_view::npos ? next : from + next;
  }
  return std::nullopt;
}

bool usable(std::string_view value, size_t at, const std::vector<std::string_view>& names) {
  size_t close = recdrivers::closing_parenthesis(value, at + kConcat.size());
  if (close == std::string_view::npos || (close + 1 < value.size() && value[close + 1] != ',')) return false;
  if (names.empty() || names.size() > UINT16_MAX) return false;
  for (std::string_view name : names) {
    if (name.empty() || name.size() > static_cast<size_t>(kNameLimit)) return false;
  }
  return true;
}

}  // namespace

bool read_concatenation(const Frame& frame, FileControlBlock* file) {
  file->assign_options &= static_cast<uint8_t>(~recdrivers::kAssignConcatOption);
  file->concatenation_count = 0;
  if ((file->description->name_kind & 0x0F) != recdrivers::kNameFileIdentifier || frame.rcb == nullptr) return true;
  std::string value = assign_value(frame.pcb, recdrivers::kNameFileIdentifier, file->assign_text, file->assign_length);
  std::optional<size_t> at = concat_element(value);
  if (!at) return true;
  std::vector<std::string_view> names = recdrivers::concatenation_names(std::string_view(value).substr(*at));
  if (!usable(value, *at, names)) {
    recdrivers::fail(file, kInvalidAssign, "INV-ASSIGN");
    return false;
  }
  file->assign_options |= recdrivers::kAssignConcatOption;
  file->concatenation_count = static_cast<uint16_t>(names.size());
  // The value stays in a name block until the end of the OPEN (the frame
  // releases it), its CONCAT element behind the name block's NUL.
  recdrivers::NameBlock* block = recdrivers::new_name_block(frame.rcb, value);
  recdrivers::set_name_length(block, static_cast<uint32_t>(*at - 1));
  file->name_block = block;
  return true;
}

std::vector<std::string_view> member_names(const FileControlBlock* file) {
  if (!(file->assign_options & recdrivers::kAssignConcatOption) || file->name_block == nullptr) return {};
  return recdrivers::concatenation_names(
      recdrivers::option_text(static_cast<const recdrivers::NameBlock*>(file->name_block)));
}

}  // namespace handlerdrivers
