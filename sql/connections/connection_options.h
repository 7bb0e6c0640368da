// The options of a server's section: connection options set on the new
// connection handle, statement options kept for its statements, behaviour
// options kept for the host-variable conversions.
#pragma once

#include <cstdint>
#include <string_view>

#include "sql/connections/information_file.h"
#include "sql/connections/option_values.h"

namespace embsql {

// Applies the connection options of `server`'s section to `connection` and
// fills the entry's option slots and manual-commit flag. The trace options
// are held back in `trace` and set once the connection is made, so that no
// trace shows the connect call and its password.
struct HeldTrace {
  bool trace = false;
  uint32_t value = 0;
  std::u16string file;
};
void apply_connection_options(const Request& request, const InformationFile& file, std::u16string_view server,
                              void* connection, SqlConnectionEntry& entry, HeldTrace& trace);
void apply_trace(const Request& request, void* connection, const HeldTrace& trace);

}  // namespace embsql
