// Removal of a folder with everything in it, relative to folders opened
// along the way and without following any symbolic link: a link is removed
// as an entry, never what it points to, and no rename of a folder above
// can send the removal elsewhere.
#pragma once

namespace printplatform::files {

// 0, or the errno of the first entry that could not be removed (the rest
// is still removed where it can be).
int remove_folder(const char* path);

}  // namespace printplatform::files
