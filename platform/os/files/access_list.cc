/*
 * Moves an access list between files as raw attribute bytes, without parsing them. An empty
 * optional stands for "no list" on both sides: reading yields it, and giving it removes the
 * attribute.
 */
#include "platform/os/files/access_list.h"

#include <sys/xattr.h>

#include <cerrno>
#include <utility>

namespace platform::os {
namespace {

constexpr char kAccessListAttribute[] = "system.posix_acl_access";

bool no_list(int error) { return error == ENODATA || error == ENOTSUP; }

}  // namespace

int read_access_list(const std::string& path, std::optional<std::string>& list) {
  list.reset();
  // The list may grow between asking its size and reading it: ask again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t size = lgetxattr(path.c_str(), kAccessListAttribute, nullptr, 0);
    if (size < 0) return no_list(errno) ? 0 : errno;
    std::string bytes(static_cast<size_t>(size), '\0');
    ssize_t read = lgetxattr(path.c_str(), kAccessListAttribute, bytes.data(), bytes.size());
    if (read >= 0) {
      // The list may have shrunk since its size was asked; the unused zero bytes are cut off.
      bytes.resize(static_cast<size_t>(read));
      list = std::move(bytes);
      return 0;
    }
    // ERANGE means the list outgrew the buffer, so the loop asks again; a list removed in between
    // counts as none.
    if (errno != ERANGE) return no_list(errno) ? 0 : errno;
  }
  return ERANGE;
}

int give_access_list(int descriptor, const std::optional<std::string>& list) {
  if (list) return fsetxattr(descriptor, kAccessListAttribute, list->data(), list->size(), 0) == 0 ? 0 : errno;
  // Having no list to remove is already the wanted state, so it counts as success.
  if (fremovexattr(descriptor, kAccessListAttribute) == 0 || no_list(errno)) return 0;
  return errno;
}

}  // namespace platform::os
