// Named pipes as their clients use them. A pipe is named as the system
// names it, "\\server\pipe\name"; the server must be "." (this machine),
// any other gives kErrorBadNetPath. The pipe "name" is the entry of that
// name in the pipe folder (COBPLAT_PIPE_FOLDER, default
// /tmp/cobrt-pipes-<uid>, used only when it is this user's own folder that
// nobody else may change: error 5 otherwise): a listening AF_UNIX stream
// socket, to which the client connects, or a FIFO, which it opens. Errors are the Windows error
// numbers a pipe client meets: 2 no server, 231 every instance busy, 109
// the server went away, 121 no answer within COBPLAT_PIPE_TIMEOUT
// milliseconds (default: wait as long as it takes), 53, 123, 5, 8, 112.
// Nothing here raises SIGPIPE: a write to a vanished reader is error 109.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The folder pipe names are looked for in.
std::string pipe_folder();
// The path of the pipe named `name` ("\\.\pipe\NAME"); nothing, with the
// Windows error, for a name that is no pipe name of this machine.
std::optional<std::string> pipe_path(std::string_view name, uint32_t* error);

// Connects to the pipe for reading or for writing: a handle, or -1 with
// the Windows error.
int32_t open_pipe_client(std::string_view name, bool for_output, uint32_t* error);
// Reads what the pipe has, at most `size` bytes: their count, 0 at the end
// of the stream (the server closed its end), -1 with the Windows error.
int32_t read_pipe(int32_t handle, void* buffer, uint32_t size, uint32_t* error);
// Writes all `size` bytes (a short write is continued): true, or false with
// the count that went and the Windows error.
bool write_pipe(int32_t handle, const void* bytes, uint32_t size, uint32_t* written, uint32_t* error);
// Closes the handle: true, or false with the Windows error.
bool close_pipe(int32_t handle, uint32_t* error);

}  // namespace platform::os
