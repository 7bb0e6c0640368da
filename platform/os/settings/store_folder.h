// The folders of the settings store, made and checked before anything is
// written in them. A user's store holds the user's settings and secret keys:
// its folder is the user's alone (0700). The machine's store is read by every
// user and written by the administrators: its folder is 0755, owned by root
// when root makes it. Both modes are set whatever the process's file mode
// creation mask, on every folder of the path this process makes.
//
// A store folder that every user may write is never written: anyone could
// then plant a file or link under the names a writer uses, or replace the
// store. The refusal is reported once per process to the event log (source
// "cobrt settings store").
#pragma once

#include <string>

#include "platform/os/settings/registry_types.h"

namespace platform::os {

enum class RegistryRoot { kLocalMachine, kCurrentUser };

// Makes the folder (and the folders above it) when missing and checks it:
// kSuccess when it may be written, kAccessDenied when it is writable by every
// user, else the failure to make or reach it.
RegistryResult prepare_store_folder(const std::string& folder, RegistryRoot root);

}  // namespace platform::os
