// The client's options: environment variables read when the library loads
// (the trace and the debug log), and the ones each open or wait reads.
#pragma once

#include <optional>
#include <string>

#include "ipc/client/client_state.h"

namespace ipcclient {

ClientOptions read_client_options();

// The variable when it is set.
std::optional<std::string> option_value(const char* name);
// True when the variable equals `word` exactly, case included; a value of
// 500 characters or more never does.
bool option_is(const char* name, const char* word);
// A number in decimal, 0x hexadecimal or leading-0 octal; 0 when the value
// is not one.
long option_number(const std::string& value);

// The wait loops take every message of the thread (not only the client
// window's) when one of the yield options is "YES"; the second wait of a
// close looks at @ZEV_YIELDCONTROL alone.
bool yield_to_all_messages(bool close_wait);

}  // namespace ipcclient
