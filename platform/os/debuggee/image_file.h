// The image files (programs and shared libraries) of a debuggee's modules,
// opened for reading by descriptor, as an ELF reader takes them.
#pragma once

namespace platform::os {

// The file opened for reading, or -1.
int open_image_file(const char* path);
// Closes an image file; -1 is ignored.
void close_image_file(int fd);

}  // namespace platform::os
