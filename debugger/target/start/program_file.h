// Finding and checking the program a start names.
#pragma once

#include <cstddef>

namespace dbgtarget {

// The program's full path and its directory (with its trailing "/"): a name
// with a "/" is taken from the current directory, a bare name is searched
// there and then along PATH. Buffers of `size` bytes; false when no regular
// file of that name is found or a path does not fit.
bool tgt_find_program_file(const char* name, char* path, char* directory, size_t size);

// Whether the file is an ELF64 x86-64 program (or position-independent
// program) image.
bool tgt_is_program_image(const char* path);

}  // namespace dbgtarget
