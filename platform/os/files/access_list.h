// The access list (POSIX ACL) of a file, carried whole as the extended
// attribute the kernel keeps it in, so that a file written anew can be given
// the list of the file it stands in for. No library is needed to copy a
// list unchanged.
#pragma once

#include <optional>
#include <string>

namespace platform::os {

// Reads the list of the file `path` names (a link is not followed) into
// `list`, nothing when the file has none or its file system keeps none. 0,
// or the errno of a read that failed.
int read_access_list(const std::string& path, std::optional<std::string>& list);

// Gives the open file `descriptor` exactly `list`: the list when there is
// one, else none (a list the file inherited from its folder goes). 0, or
// the errno of the step that failed.
int give_access_list(int descriptor, const std::optional<std::string>& list);

}  // namespace platform::os
