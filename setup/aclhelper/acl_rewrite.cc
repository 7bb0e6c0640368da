#include "setup/aclhelper/acl_rewrite.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/settings/registry.h"
#include "platform/os/errors/windows_error.h"

namespace acl_lists {
namespace {

constexpr int kReadSecurityStep = 946;
constexpr int kNewListStep = 1084;
constexpr int kWriteSecurityStep = 1411;

struct AclHandle {
  acl_t acl = nullptr;
  ~AclHandle() {
    if (acl != nullptr) acl_free(acl);
  }
};

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

Failure failure_of(int step, const char* call) {
  Failure failure;
  failure.code = 8;
  failure.step = step;
  failure.call = call;
  failure.result = 0;
  failure.error = platform::os::windows_error_from_errno(errno);
  return failure;
}

bool add_entry(acl_t* acl, acl_tag_t tag, const void* qualifier, unsigned permissions) {
  acl_entry_t entry;
  acl_permset_t set;
  if (acl_create_entry(acl, &entry) != 0 || acl_set_tag_type(entry, tag) != 0) return false;
  if (qualifier != nullptr && acl_set_qualifier(entry, qualifier) != 0) return false;
  if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return false;
  if ((permissions & 4) != 0) acl_add_perm(set, ACL_READ);
  if ((permissions & 2) != 0) acl_add_perm(set, ACL_WRITE);
  if ((permissions & 1) != 0) acl_add_perm(set, ACL_EXECUTE);
  return acl_set_permset(entry, set) == 0;
}

// The permission bits of the first entry with `tag` of `acl`; nothing when none.
std::optional<unsigned> permissions_of_tag(acl_t acl, acl_tag_t tag) {
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl != nullptr && acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t found;
    acl_permset_t set;
    if (acl_get_tag_type(entry, &found) != 0 || found != tag || acl_get_permset(entry, &set) != 0) continue;
    return (acl_get_perm(set, ACL_READ) == 1 ? 4u : 0u) | (acl_get_perm(set, ACL_WRITE) == 1 ? 2u : 0u) |
           (acl_get_perm(set, ACL_EXECUTE) == 1 ? 1u : 0u);
  }
  return std::nullopt;
}

bool ours(acl_entry_t entry, gid_t administrators, std::optional<gid_t> writers) {
  acl_tag_t tag;
  if (acl_get_tag_type(entry, &tag) != 0) return false;
  if (tag == ACL_MASK || tag == ACL_OTHER) return true;
  if (tag != ACL_GROUP) return false;
  auto* group = static_cast<gid_t*>(acl_get_qualifier(entry));
  bool match = group != nullptr && (*group == administrators || (writers && *group == *writers));
  if (group != nullptr) acl_free(group);
  return match;
}

// The new list: the old one without the entries of the administrators, the
// write group, everyone and the mask, then those entries anew. `owners`
// gives the owner's entries where the old list has none (an empty default
// list).
acl_t new_list(acl_t old, acl_t owners, unsigned everyone, bool writes, bool& withheld) {
  gid_t administrators = administrators_group();
  std::optional<gid_t> writers = write_group();
  acl_t made = acl_init(8);
  if (made == nullptr) return nullptr;
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; old != nullptr && acl_get_entry(old, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    if (ours(entry, administrators, writers)) continue;
    acl_entry_t copy;
    if (acl_create_entry(&made, &copy) != 0 || acl_copy_entry(copy, entry) != 0) {
      acl_free(made);
      return nullptr;
    }
  }
  bool complete = true;
  for (acl_tag_t owner : {ACL_USER_OBJ, ACL_GROUP_OBJ}) {
    if (!permissions_of_tag(made, owner)) complete &= add_entry(&made, owner, nullptr, permissions_of_tag(owners, owner).value_or(7));
  }
  complete &= add_entry(&made, ACL_GROUP, &administrators, 7);
  if (writes) {
    withheld = true;
    if (writers && *writers != administrators) complete &= add_entry(&made, ACL_GROUP, &*writers, 7);
  }
  complete &= add_entry(&made, ACL_OTHER, nullptr, everyone & ~2u);
  if (!complete || acl_calc_mask(&made) != 0) {
    acl_free(made);
    return nullptr;
  }
  return made;
}

// One list of the object behind `reference` ("/proc/self/fd/N").
Failure rewrite_list(const std::string& reference, acl_type_t type, acl_t owners, unsigned everyone, bool writes,
                     bool& withheld) {
  AclHandle old{acl_get_file(reference.c_str(), type)};
  if (old.acl == nullptr) return failure_of(kReadSecurityStep, "GetFileSecurity()");
  AclHandle made{new_list(old.acl, owners, everyone, writes, withheld)};
  if (made.acl == nullptr) return failure_of(kNewListStep, "InitializeAcl()");
  if (acl_set_file(reference.c_str(), type, made.acl) != 0) return failure_of(kWriteSecurityStep, "SetFileSecurity()");
  return {};
}

RewriteResult rewrite_object(const std::string& path, Right right, ObjectKind kind, unsigned strip) {
  RewriteResult result;
  Descriptor object{open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
  struct stat status {};
  if (object.fd < 0 || fstat(object.fd, &status) != 0) {
    result.failure = failure_of(kReadSecurityStep, "GetFileSecurity()");
    return result;
  }
  if (S_ISLNK(status.st_mode)) {
    errno = ELOOP;  // a link has no list of its own, and is never followed
    result.failure = failure_of(kReadSecurityStep, "GetFileSecurity()");
    return result;
  }
  std::string reference = "/proc/self/fd/" + std::to_string(object.fd);
  Permissions permissions = permissions_of(right, kind);
  bool folder = S_ISDIR(status.st_mode);
  result.failure = rewrite_list(reference, ACL_TYPE_ACCESS, nullptr, permissions.other & ~strip, permissions.writes,
                                result.withheld);
  if (result.failure.code == 0 && folder) {
    AclHandle access{acl_get_file(reference.c_str(), ACL_TYPE_ACCESS)};
    result.failure = rewrite_list(reference, ACL_TYPE_DEFAULT, access.acl, permissions.other_default,
                                  permissions.writes_default, result.withheld);
  }
  return result;
}

}  // namespace

RewriteResult rewrite_file_access(const std::string& path, Right right, ObjectKind kind) {
  return rewrite_object(path, right, kind, 0);
}

RewriteResult rewrite_key_access(Right right) {
  std::string folder = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine).folder;
  RewriteResult result = rewrite_object(folder, right, ObjectKind::kKey, 0);
  for (const char* name : {"registry.txt", "registry.lock"}) {
    if (result.failure.code != 0) break;
    std::string file = folder + "/" + name;
    if (access(file.c_str(), F_OK) != 0) continue;
    bool withheld = result.withheld;
    result = rewrite_object(file, right, ObjectKind::kKey, 1);  // the store's files are no programs
    result.withheld |= withheld;
  }
  return result;
}

// The list's extended attribute tells: a file system without access lists
// answers "not supported", one with them has it or answers "no data".
bool keeps_access_lists(const std::string& path, int& error) {
  error = 0;
  if (getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ENODATA) return true;
  if (errno == ENOTSUP) return false;
  error = errno;
  return false;
}

}  // namespace acl_lists
