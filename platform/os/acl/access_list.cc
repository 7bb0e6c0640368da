/*
 * Moves POSIX access lists between libacl's form and plain entries. Reading fetches the list and
 * turns its entries one by one through entry_of; writing builds a new list through add_entry, has
 * libacl check it and sets it in one call. Both directions share the kTags table and name the
 * object by its reference string. The list functions report through error, which is 0 after
 * success.
 */
#include "platform/os/acl/access_list.h"

#include <acl/libacl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>

namespace platform::os {
namespace {

// Owns a libacl list so that each early return frees it; the null of a failed acl_get_file or
// acl_init is not passed to acl_free.
struct AclHandle {
  acl_t acl = nullptr;
  ~AclHandle() {
    if (acl != nullptr) acl_free(acl);
  }
};

struct TagPair {
  AccessTag tag;
  acl_tag_t system;
};
constexpr TagPair kTags[] = {
    {AccessTag::kOwner, ACL_USER_OBJ}, {AccessTag::kUser, ACL_USER}, {AccessTag::kOwningGroup, ACL_GROUP_OBJ},
    {AccessTag::kGroup, ACL_GROUP},    {AccessTag::kMask, ACL_MASK}, {AccessTag::kOther, ACL_OTHER}};

std::optional<AccessTag> tag_of(acl_tag_t system) {
  for (const TagPair& pair : kTags) {
    if (pair.system == system) return pair.tag;
  }
  return std::nullopt;
}

acl_tag_t system_tag(AccessTag tag) {
  for (const TagPair& pair : kTags) {
    if (pair.tag == tag) return pair.system;
  }
  return ACL_UNDEFINED_TAG;
}

acl_type_t system_kind(AccessListKind kind) {
  return kind == AccessListKind::kAccess ? ACL_TYPE_ACCESS : ACL_TYPE_DEFAULT;
}

// A tag outside kTags or a failed libacl call gives nothing, and read_access_list then refuses the
// whole list. Read and execute together, for example, come out as 4 | 1 = 5.
std::optional<AccessEntry> entry_of(acl_entry_t entry) {
  acl_tag_t system;
  acl_permset_t set;
  if (acl_get_tag_type(entry, &system) != 0 || acl_get_permset(entry, &set) != 0) return std::nullopt;
  std::optional<AccessTag> tag = tag_of(system);
  if (!tag) return std::nullopt;
  AccessEntry made{*tag};
  made.permissions = (acl_get_perm(set, ACL_READ) == 1 ? kAccessRead : 0u) |
                     (acl_get_perm(set, ACL_WRITE) == 1 ? kAccessWrite : 0u) |
                     (acl_get_perm(set, ACL_EXECUTE) == 1 ? kAccessExecute : 0u);
  if (*tag == AccessTag::kUser || *tag == AccessTag::kGroup) {
    // libacl hands out an allocated copy of the id, which is read before it is freed.
    void* qualifier = acl_get_qualifier(entry);
    if (qualifier == nullptr) return std::nullopt;
    made.id = *static_cast<uint32_t*>(qualifier);
    acl_free(qualifier);
  }
  return made;
}

// Takes the list's address because acl_create_entry may reallocate it; the caller's AclHandle then
// holds, and later frees, the current one.
bool add_entry(acl_t* acl, const AccessEntry& wanted) {
  acl_entry_t entry;
  acl_permset_t set;
  if (acl_create_entry(acl, &entry) != 0 || acl_set_tag_type(entry, system_tag(wanted.tag)) != 0) return false;
  if ((wanted.tag == AccessTag::kUser || wanted.tag == AccessTag::kGroup) &&
      acl_set_qualifier(entry, &wanted.id) != 0) {
    return false;
  }
  if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return false;
  if ((wanted.permissions & kAccessRead) != 0) acl_add_perm(set, ACL_READ);
  if ((wanted.permissions & kAccessWrite) != 0) acl_add_perm(set, ACL_WRITE);
  if ((wanted.permissions & kAccessExecute) != 0) acl_add_perm(set, ACL_EXECUTE);
  return acl_set_permset(entry, set) == 0;
}

}  // namespace

std::optional<AccessList> read_access_list(const TreeObject& object, AccessListKind kind, int& error) {
  AclHandle acl{acl_get_file(object.reference().c_str(), system_kind(kind))};
  if (acl.acl == nullptr) {
    error = errno;
    return std::nullopt;
  }
  AccessList list;
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl.acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    std::optional<AccessEntry> made = entry_of(entry);
    if (!made) {
      error = EINVAL;
      return std::nullopt;
    }
    list.push_back(*made);
  }
  error = 0;
  return list;
}

bool write_access_list(const TreeObject& object, AccessListKind kind, const AccessList& list, int& error) {
  std::string reference = object.reference();
  if (kind == AccessListKind::kDefault && list.empty()) {
    bool removed = acl_delete_def_file(reference.c_str()) == 0;
    error = removed ? 0 : errno;
    return removed;
  }
  AclHandle acl{acl_init(static_cast<int>(list.size()))};
  if (acl.acl == nullptr) {
    error = errno;
    return false;
  }
  for (const AccessEntry& entry : list) {
    if (!add_entry(&acl.acl, entry)) {
      error = errno != 0 ? errno : EINVAL;
      return false;
    }
  }
  // Wants exactly one owner, owning group and other entry, a mask once a named user or group is
  // present, and no id twice under one tag. An empty access list therefore ends here with EINVAL.
  if (acl_valid(acl.acl) != 0) {
    error = EINVAL;
    return false;
  }
  bool written = acl_set_file(reference.c_str(), system_kind(kind), acl.acl) == 0;
  error = written ? 0 : errno;
  return written;
}

// The list's extended attribute tells: a file system without access lists
// answers "not supported", one with them has it or answers "no data".
bool keeps_access_lists(const std::string& path, int& error) {
  error = 0;
  // A null buffer of size 0 asks only for the attribute's length. ENOTSUP is an answer and not a
  // failure, so false then comes back with error still 0.
  if (getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ENODATA) return true;
  if (errno == ENOTSUP) return false;
  error = errno;
  return false;
}

std::optional<uint32_t> group_number(const std::string& text) {
  char* end = nullptr;
  unsigned long number = std::strtoul(text.c_str(), &end, 10);
  // Text that is a number to its end is taken without looking the group up: "100" gives 100, while
  // "12ab" stops at the "a" and is tried as a name.
  if (!text.empty() && end != nullptr && *end == '\0') return static_cast<uint32_t>(number);
  struct group entry {};
  struct group* found = nullptr;
  char buffer[4096];
  if (getgrnam_r(text.c_str(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->gr_gid;
  return std::nullopt;
}

}  // namespace platform::os
