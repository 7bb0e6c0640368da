// The window program's own file commands: copy, move and delete of one file
// or of every regular file a wildcard name matches. Each takes an argument
// vector as the utility commands do (argument 0 the name, "-o" with the
// target for copy and move, the source last) and answers 0 when every file
// was handled, -1 when the user declined or a file failed, or the failing
// result of the context's allocation or the argument parse.
#pragma once

#include <cstdint>

namespace filetoolwin {

int32_t FU1COPY(int32_t count, char** arguments);
int32_t FU1MOVE(int32_t count, char** arguments);
int32_t FU1DELET(int32_t count, char** arguments);

}  // namespace filetoolwin
