// Splitting the values of the log options into fields: fields end at a comma
// outside double quotes, every double quote switches quoting and is dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace filekeeper {

// Nothing when a quote is left open. With `skip_leading_blanks` the blanks
// before each field are dropped; with `last_takes_rest` the field number
// `max_fields` runs to the end of the value, commas and all.
std::optional<std::vector<std::string>> split_log_setting(const std::string& value, bool skip_leading_blanks,
                                                          size_t max_fields);

}  // namespace filekeeper
