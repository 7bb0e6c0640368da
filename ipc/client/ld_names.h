// LD names: the program's name prepared in the thread's code type, and its
// translation into the server's name through the definition file's
// "<server>.LD" section, read once per name and connection.
#pragma once

#include <optional>
#include <string>

#include "ipc/client/client_state.h"

namespace ipcclient {

// The name up to its first blank, blank-filled to 8 characters.
std::optional<std::string> prepared_ld_name(ThreadContext* context, const char* ld_name, COBCI_RESULT& failure);
// The server's name, blank-filled to 8 characters.
std::optional<std::string> translated_ld_name(Connection* connection, const std::string& program_name,
                                              COBCI_RESULT& failure);

}  // namespace ipcclient
