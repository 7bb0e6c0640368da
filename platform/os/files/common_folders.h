// Folders that the system keeps for all users' programs, and the user's
// own state folder.
#pragma once

#include <optional>
#include <string>

namespace platform::os {

// The common application data folder, shared by all users: the setting
// COBPLAT_COMMON_DATA (set but empty: none), default "/var/lib". The
// folder is named, not created.
std::optional<std::string> common_data_folder();

// The user's home folder: HOME when it is an absolute path, else the one
// the user's account names (a CGI program, a daemon or a cron job may have
// no HOME); nothing when neither gives one.
std::optional<std::string> home_folder();

// The home folder, or, for a user without one (no HOME and no account
// entry, as a program run under a bare user number in a container), a
// folder of the user's own in /tmp, "/tmp/cobrt-home-<uid>", made with
// mode 0700 (private_folder.h: one another user made first is not used):
// never a folder that users share. Nothing when neither can be had.
std::optional<std::string> home_or_own_folder();

// The user's own folder for state that outlives a run (reports, logs):
// XDG_STATE_HOME when it is an absolute path, else the home folder +
// "/.local/state"; nothing when neither names one. The folder is named,
// not created.
std::optional<std::string> user_state_folder();

}  // namespace platform::os
