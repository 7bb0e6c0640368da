// Secret keys of the current user, kept beside the user's settings store
// (the folder of the current-user root, registry_file.h) in files that only
// the user may read: "<folder>/<name>.key", mode 0600, in a folder the user
// owns. Used to seal stored passwords, so that a settings file holds no
// password in a form anyone could turn back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The key `name` of `size` random bytes. When `create` is set and the key
// does not exist yet, it is made (folder 0700, file 0600), written whole
// before it takes its name. Nothing when the key is missing (and not to be
// created), is not a regular file of this user or can be read by others
// (last_error() set); a key of another size is reported to the event log
// (source "cobrt settings store") and never used.
//
// Fault point (COBPLAT_FAULT, tests only): "secret_key_stop" stops the
// process (SIGSTOP) after a new key was written and before it takes its
// name.
std::optional<std::string> user_secret_key(std::string_view name, size_t size, bool create);

}  // namespace platform::os
