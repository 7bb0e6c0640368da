// A key list area: NUL-terminated texts ended by an empty text, in
// kKeyListSize bytes (the command request's index and sort key lists).
#pragma once

#include <string>
#include <vector>

namespace filetoolwin {

// The entries up to the empty text; an area whose end comes first gives the
// entries ended within it (nothing is read past the area).
std::vector<std::string> read_key_list(const char* area);

// The entries written with their terminators and the empty text. False,
// with the area as it was, when they do not fit.
bool write_key_list(char* area, const std::vector<std::string>& entries);

}  // namespace filetoolwin
