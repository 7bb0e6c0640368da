#include "outside/isamcore/sql_store.h"

namespace isamcore {

std::string quote_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

int64_t as_integer(const SqlValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  return 0;
}

std::string as_bytes(const SqlValue& value) {
  if (const auto* bytes = std::get_if<std::string>(&value)) return *bytes;
  return {};
}

}  // namespace isamcore
