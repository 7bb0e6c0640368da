// The CONCAT(name name ...) element of a handler file's ASSIGN value, read
// with the rules of native files: an element after the file name, names
// separated by single blanks outside double quotes, the list closed by ")"
// and followed by the end of the value or a comma.

#include <cstdint>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/handler/handler_access.h"

namespace handlerdrivers {
namespace {

constexpr std::string_view kConcat = "CONCAT(";

// Where the CONCAT( element begins among the elements after the file name,
// or 0.
size_t concat_element(std::string_view value) {
  size_t comma = recdrivers::first_unquoted_comma(value);
  while (comma != std::string_view::npos) {
    size_t from = comma + 1;
    if (value.substr(from, kConcat.size()) == kConcat) return from;
    size_t next = recdrivers::first_unquoted_comma(value.substr(from));
    comma = next == std::string_view::npos ? next : from + next;
  }
  return 0;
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

ConcatenationList concatenation_list(std::string_view value) {
  ConcatenationList list;
  list.element = concat_element(value);
  if (list.element == 0) return list;
  list.names = recdrivers::concatenation_names(value.substr(list.element));
  list.usable = usable(value, list.element, list.names);
  return list;
}

}  // namespace handlerdrivers
