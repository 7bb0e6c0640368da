#include "diagnostics/faultreport/support/dump_pruning.h"

#include <vector>

#include "diagnostics/faultreport/notice/result_notice.h"
#include "diagnostics/faultreport/report/report_names.h"
#include "diagnostics/faultreport/report_state.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_ownership.h"
#include "platform/os/files/file_search.h"

namespace faultreport {
namespace {

struct DumpFile {
  std::string path;
  int64_t modified = 0;
};

bool own_dump_files(const std::string& folder, std::vector<DumpFile>& files, uint32_t* error) {
  platform::os::FileSearch search(folder, std::string("*") + kDumpFileEnding);
  platform::os::FoundEntry entry;
  for (;;) {
    platform::os::SearchStep step = search.next(entry);
    if (step == platform::os::SearchStep::kNoMoreFiles) return true;
    if (step == platform::os::SearchStep::kFailed) {
      *error = platform::os::last_error();
      return false;
    }
    if (!entry.regular_file) continue;
    std::string path = join_path(folder, entry.name);
    auto owner = platform::os::entry_ownership(path, false);
    if (!owner || !owner->regular_file || !owner->owned_by_caller) continue;
    files.push_back({path, owner->modified_nanoseconds});
  }
}

}  // namespace

int prune_dump_files(const std::string& folder, uint32_t keep, uint32_t* error) {
  std::vector<DumpFile> files;
  if (!own_dump_files(folder, files, error)) return -1;
  while (files.size() > keep) {
    // On equal times the one found later counts as older.
    size_t oldest = 0;
    for (size_t i = 1; i < files.size(); ++i) {
      if (files[i].modified <= files[oldest].modified) oldest = i;
    }
    if (!platform::os::file_delete(files[oldest].path)) {
      ReportState& state = report_state();
      *error = platform::os::last_error();
      state.dump_delete_failed = true;
      state.undeleted_dump = files[oldest].path;
      state.dump_delete_error = *error;
      return -1;
    }
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(oldest));
  }
  return 0;
}

}  // namespace faultreport
