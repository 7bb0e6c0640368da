// Tools registered in the local machine's settings store, under the
// "Client" keys of just-in-time debugging and of attached tools: the only
// keys request 1284 reads, and the only programs beside the worker that
// request 1283 may start.
#pragma once

#include <string>
#include <vector>

namespace dbgnet {

// Whether a subkey lies below one of the tools' "Client" keys (names compare
// without regard to ASCII case).
bool is_tool_client_key(const std::string& subkey);

// The programs (first words of the "Command" values) of every tool registered
// below the "Client" keys.
std::vector<std::string> registered_tool_programs();

}  // namespace dbgnet
