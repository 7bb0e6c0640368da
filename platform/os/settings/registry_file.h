// The files of the settings store: one text file per root, in the root's
// folder (docs/architecture/registry.md says why one file per root).
//
// Readers take no lock: a writer never changes the file in place but writes
// the whole new text to a temporary file (made new under a random name),
// flushes it to the disk and renames it over the old one, so a reader, or a
// writer killed at any point, leaves the old text or the new one, never a
// mixture. Writers take an exclusive lock on the folder's lock file around
// reading, changing and replacing, so that two writers in any processes
// never lose each other's change; only writers can open that file, so no
// reader can hold them off. The system drops the lock when a writer dies.
#pragma once

#include <functional>
#include <string>

#include "platform/os/settings/registry_format.h"
#include "platform/os/settings/registry_types.h"
#include "platform/os/settings/store_folder.h"

namespace platform::os {

// The folder of a root: COBPLAT_REGISTRY_MACHINE or COBPLAT_REGISTRY_USER when
// set and not empty, else /etc/cobrt/registry for the local machine and
// $HOME/.config/cobrt/registry for the current user.
std::string registry_folder(RegistryRoot root);

// The root's store as it is now; a folder or file that does not exist yet is
// an empty store. Lines that do not parse are reported once per process
// (event log, source "cobrt settings store") and left out of the image's
// values.
RegistryResult read_store(const std::string& folder, StoreImage& image);

// Reads the store under the folder's lock, lets `change` change it and, when
// `change` gives kSuccess and changed something, replaces the file with the
// changed store. The folder is made when it does not exist yet, with the
// root's mode (store_folder.h); a folder every user may write is refused.
RegistryResult update_store(const std::string& folder, RegistryRoot root,
                            const std::function<RegistryResult(StoreImage&)>& change);

// True when the folder exists and this process may not change files in it.
bool registry_folder_read_only(const std::string& folder);

}  // namespace platform::os
