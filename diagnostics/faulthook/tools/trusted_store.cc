/*
 * Looks at the mode bits of the local-machine settings folder and its registry.txt, and answers
 * false, with a report, when group or others may write either one.
 */
#include "diagnostics/faulthook/tools/trusted_store.h"

#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/os/settings/registry_failures.h"
#include "platform/os/settings/registry_file.h"

namespace faulthook {
namespace {

bool writable_by_others(const std::string& path) {
  struct stat info {};
  // A path that stat cannot reach counts as not writable, so a missing registry.txt alone does not
  // fail the check.
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

bool machine_store_trusted() {
  std::string folder = platform::os::registry_folder(platform::os::RegistryRoot::kLocalMachine);
  std::string file = folder + "/registry.txt";
  // The folder counts as well, since whoever may write it can put another file in place.
  if (!writable_by_others(folder) && !writable_by_others(file)) return true;
  std::array<std::string_view, 2> strings{"tool settings that others may change are ignored by the fault hook",
                                          file};
  platform::os::report_store_problem_once("faulthook untrusted tool keys", strings);
  return false;
}

}  // namespace faulthook
