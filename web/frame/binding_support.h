// Rules the binding layers share: the declared size of a body, and the
// directory part of a path.
#pragma once

#include <cstdint>
#include <string>

namespace websub {

// The size a CONTENT_LENGTH gives (`read` false when it could not be read:
// size 0): its leading decimal digits (none: 0). 11 or more characters, 10
// beginning with "3" to "9", or a value above 2,147,483,646 give
// WBSUB_CONTENT_TOO_LARGE; else 0.
int32_t declared_content_size(bool read, const std::string& text, int64_t* size);

// The text before the last "/" (empty when there is none).
std::string before_last_slash(const std::string& path);

}  // namespace websub
