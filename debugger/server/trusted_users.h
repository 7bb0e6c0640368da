// The users a server on loopback serves: its own user, and the members of
// the groups the setting "@ZEV_REMOTEDEBUG_GROUPS" names (group names,
// separated by blanks or commas). A connection from this machine is served
// only when the peer's socket belongs to one of them, so that no other
// local user can have the server start programs as its user.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace dbgserver {

struct trusted_users {
  uid_t own = 0;
  std::vector<gid_t> groups;

  bool trusts(uid_t user) const;
};

struct read_users {
  std::optional<trusted_users> users;
  std::string unknown_group;  // the name that is no group, when users is empty
};

// The server's own user and the groups of the setting.
read_users read_trusted_users();

}  // namespace dbgserver
