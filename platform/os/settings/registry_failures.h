// How the settings store tells of failures: the result a system error gives
// its callers, and warnings to the event log (source "cobrt settings
// store") given once per process, not on every read of the store.
#pragma once

#include <span>
#include <string_view>

#include "platform/os/settings/registry_types.h"

namespace platform::os {

RegistryResult registry_result_from_errno(int error);

// A warning of `strings` (what is wrong first, then the file or folder and
// the details), reported the first time this process meets the problem
// `seen` names.
void report_store_problem_once(std::string_view seen, std::span<const std::string_view> strings);

}  // namespace platform::os
