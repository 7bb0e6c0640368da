// Rewriting one object's POSIX access list: the administrators' group and
// everyone ("other") get the entries of the right; the entries of other
// users and groups stay as they were; the owner's entries stay; the mask is
// computed again. A folder also gets its default list (the entries new
// objects inherit). Objects are reached through descriptors opened without
// following a symbolic link.
#pragma once

#include <string>

#include "setup/aclhelper/acl_rights.h"

namespace acl_lists {

struct RewriteResult {
  Failure failure;        // code 0: done
  bool withheld = false;  // write access was taken away from everyone
};

// A file or a folder (by what the path is).
RewriteResult rewrite_file_access(const std::string& path, Right right, ObjectKind kind);

// A settings-store key: the local machine's store holds every key in one
// file, so its folder and files carry the key's list.
RewriteResult rewrite_key_access(Right right);

// True when the file system holding `path` keeps access lists; `error` set
// (errno) when that cannot be told.
bool keeps_access_lists(const std::string& path, int& error);

}  // namespace acl_lists
