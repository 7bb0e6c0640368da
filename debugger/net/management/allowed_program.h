// The programs a client may have the serving side start behind request
// 1283: the worker beside this library, or (for a client of the remote
// debugging server) a tool that this machine's administrator registered.
// Anything else a client names is refused, since the protocol has no
// authentication and the line comes from the network.
#pragma once

#include <optional>
#include <string>

namespace dbgnet {

// The worker program beside the loaded libdbgnet.so.
std::string worker_program_path();

enum class admitted_programs { worker, worker_and_tools };

// The file to start for a command line's first word, or nothing when the
// word names neither the worker ("dbgworker", or its full path) nor, when
// tools are admitted, the program of a registered tool.
std::optional<std::string> allowed_program(const std::string& first_word, admitted_programs admitted);

}  // namespace dbgnet
