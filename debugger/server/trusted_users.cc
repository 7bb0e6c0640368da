#include "debugger/server/trusted_users.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/processes/environment.h"

namespace dbgserver {

namespace {

std::vector<std::string> group_names(const std::string& text) {
  std::vector<std::string> names;
  std::string name;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

std::optional<gid_t> group_id(const std::string& name) {
  group entry{};
  group* found = nullptr;
  std::vector<char> room(16384);
  if (getgrnam_r(name.c_str(), &entry, room.data(), room.size(), &found) != 0 || found == nullptr) return std::nullopt;
  return found->gr_gid;
}

// The user's primary group and every group that lists it.
std::vector<gid_t> groups_of(uid_t user) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> room(16384);
  if (getpwuid_r(user, &entry, room.data(), room.size(), &found) != 0 || found == nullptr) return {};
  std::vector<gid_t> groups(64);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<size_t>(count));
      return groups;
    }
    if (count <= static_cast<int>(groups.size()) || count > 65536) return {found->pw_gid};
    groups.resize(static_cast<size_t>(count));
  }
}

}  // namespace

bool trusted_users::trusts(uid_t user) const {
  if (user == own) return true;
  if (groups.empty()) return false;
  for (gid_t group : groups_of(user))
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) return true;
  return false;
}

read_users read_trusted_users() {
  trusted_users users;
  users.own = geteuid();
  if (auto setting = platform::os::get_environment("@ZEV_REMOTEDEBUG_GROUPS")) {
    for (const std::string& name : group_names(*setting)) {
      std::optional<gid_t> id = group_id(name);
      if (!id) return {std::nullopt, name};
      users.groups.push_back(*id);
    }
  }
  return {users, ""};
}

}  // namespace dbgserver
