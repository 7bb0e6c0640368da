// Rewriting one object's POSIX access list: the administrators' group and
// everyone ("other") get the entries of the right; the entries of other
// users and groups stay, the owner's entries stay, and the mask is computed
// again without letting any kept entry gain a right the old mask withheld
// from it (such an entry keeps the rights it had in effect). A folder also
// gets its default list (the entries new objects inherit). Objects are
// reached through descriptors opened without following a symbolic link.
#pragma once

#include "platform/os/acl/access_list.h"
#include "platform/os/tree/tree_object.h"
#include "setup/aclhelper/acl_rights.h"

namespace acl_lists {

struct RewriteResult {
  Failure failure;        // code 0: done
  bool withheld = false;  // write access was taken away from everyone
};

// An open file or folder (a folder by what the object is).
RewriteResult rewrite_file_access(const platform::os::TreeObject& object, Right right);

// A settings-store key: the local machine's store holds every key in one
// file, so its folder and files carry the key's list.
RewriteResult rewrite_key_access(Right right);

// The list `old` rewritten: what stays of it, the owner's entries (from
// `owners` where `old` has none, as an empty default list), the
// administrators, the write group when the right `writes`, everyone with
// `everyone` less write, and the mask.
platform::os::AccessList rewritten_list(const platform::os::AccessList& old, const platform::os::AccessList& owners,
                                        unsigned everyone, bool writes, bool& withheld);

}  // namespace acl_lists
