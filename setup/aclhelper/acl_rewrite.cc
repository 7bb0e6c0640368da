#include "setup/aclhelper/acl_rewrite.h"

#include <cerrno>
#include <optional>
#include <string>

#include "platform/os/errors/windows_error.h"
#include "platform/os/settings/registry.h"

namespace acl_lists {
namespace {

using platform::os::AccessEntry;
using platform::os::AccessList;
using platform::os::AccessListKind;
using platform::os::AccessTag;
using platform::os::TreeObject;
using platform::os::TreeObjectType;

constexpr int kReadSecurityStep = 946;
constexpr int kWriteSecurityStep = 1411;
constexpr unsigned kAll = platform::os::kAccessRead | platform::os::kAccessWrite | platform::os::kAccessExecute;

Failure failure_of(int step, const char* call, int error) {
  Failure failure;
  failure.code = 8;
  failure.step = step;
  failure.call = call;
  failure.result = 0;
  failure.error = platform::os::windows_error_from_errno(error);
  return failure;
}

std::optional<unsigned> permissions_of_tag(const AccessList& list, AccessTag tag) {
  for (const AccessEntry& entry : list) {
    if (entry.tag == tag) return entry.permissions;
  }
  return std::nullopt;
}

// The entries the mask limits: named users, the owning group, named groups.
bool masked(AccessTag tag) {
  return tag == AccessTag::kUser || tag == AccessTag::kOwningGroup || tag == AccessTag::kGroup;
}

bool ours(const AccessEntry& entry, uint32_t administrators, std::optional<uint32_t> writers) {
  if (entry.tag == AccessTag::kMask || entry.tag == AccessTag::kOther) return true;
  return entry.tag == AccessTag::kGroup && (entry.id == administrators || (writers && entry.id == *writers));
}

// One list of the object.
Failure rewrite_list(const TreeObject& object, AccessListKind kind, const AccessList& owners, unsigned everyone,
                     bool writes, bool& withheld) {
  int error = 0;
  std::optional<AccessList> old = platform::os::read_access_list(object, kind, error);
  if (!old) return failure_of(kReadSecurityStep, "GetFileSecurity()", error);
  AccessList made = rewritten_list(*old, owners, everyone, writes, withheld);
  if (!platform::os::write_access_list(object, kind, made, error)) {
    return failure_of(kWriteSecurityStep, "SetFileSecurity()", error);
  }
  return {};
}

RewriteResult rewrite_object(const TreeObject& object, Right right, ObjectKind kind, unsigned strip) {
  RewriteResult result;
  if (object.status().type == TreeObjectType::kLink) {
    // A link has no list of its own, and is never followed.
    result.failure = failure_of(kReadSecurityStep, "GetFileSecurity()", ELOOP);
    return result;
  }
  bool folder = object.status().type == TreeObjectType::kFolder;
  Permissions permissions = permissions_of(right, kind);
  result.failure = rewrite_list(object, AccessListKind::kAccess, {}, permissions.other & ~strip, permissions.writes,
                                result.withheld);
  if (result.failure.code == 0 && folder) {
    int error = 0;
    AccessList access = platform::os::read_access_list(object, AccessListKind::kAccess, error).value_or(AccessList{});
    result.failure = rewrite_list(object, AccessListKind::kDefault, access, permissions.other_default,
                                  permissions.writes_default, result.withheld);
  }
  return result;
}

}  // namespace

AccessList rewritten_list(const AccessList& old, const AccessList& owners, unsigned everyone, bool writes,
                          bool& withheld) {
  uint32_t administrators = administrators_group();
  std::optional<uint32_t> writers = write_group();
  // Under the old mask a kept entry had only what the mask let through; the
  // new mask lets through everything our own entries need, so a kept entry
  // is cut down to what it had in effect.
  unsigned old_mask = permissions_of_tag(old, AccessTag::kMask).value_or(kAll);
  AccessList made;
  for (AccessEntry entry : old) {
    if (ours(entry, administrators, writers)) continue;
    if (masked(entry.tag)) entry.permissions &= old_mask;
    made.push_back(entry);
  }
  for (AccessTag owner : {AccessTag::kOwner, AccessTag::kOwningGroup}) {
    if (!permissions_of_tag(made, owner)) made.push_back({owner, 0, permissions_of_tag(owners, owner).value_or(kAll)});
  }
  made.push_back({AccessTag::kGroup, administrators, kAll});
  if (writes) {
    withheld = true;
    if (writers && *writers != administrators) made.push_back({AccessTag::kGroup, *writers, kAll});
  }
  made.push_back({AccessTag::kOther, 0, everyone & ~platform::os::kAccessWrite});
  unsigned mask = 0;
  for (const AccessEntry& entry : made) {
    if (masked(entry.tag)) mask |= entry.permissions;
  }
  made.push_back({AccessTag::kMask, 0, mask});
  return made;
}

RewriteResult rewrite_file_access(const TreeObject& object, Right right) {
  bool folder = object.status().type == TreeObjectType::kFolder;
  return rewrite_object(object, right, folder ? ObjectKind::kFolder : ObjectKind::kFile, 0);
}

RewriteResult rewrite_key_access(Right right) {
  std::string path = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine).folder;
  int error = 0;
  std::optional<TreeObject> folder = platform::os::open_tree_object(path, error);
  if (!folder) {
    RewriteResult result;
    result.failure = failure_of(kReadSecurityStep, "GetFileSecurity()", error);
    return result;
  }
  RewriteResult result = rewrite_object(*folder, right, ObjectKind::kKey, 0);
  for (const char* name : {"registry.txt", "registry.lock"}) {
    if (result.failure.code != 0) break;
    std::optional<TreeObject> file = platform::os::open_tree_child(*folder, name, error);
    if (!file) continue;
    bool withheld = result.withheld;
    // The store's files are no programs: everyone gets no execute.
    result = rewrite_object(*file, right, ObjectKind::kKey, platform::os::kAccessExecute);
    result.withheld |= withheld;
  }
  return result;
}

}  // namespace acl_lists
