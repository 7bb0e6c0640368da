// The job folder of a table. Until the job folders are made under the log
// folder, the folder the caller placed in the table is the job folder and
// must exist.
#include <sys/stat.h>

#include <cerrno>

#include "forms/platform/journal/journal_internal.h"

namespace printjournal {

bool ensure_job_folder(LogTbl* table, uint32_t* error) {
  struct stat status {};
  if (table->folder[0] == '\0' || ::stat(table->folder, &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = 3;   // the path was not found
    return false;
  }
  *error = 0;
  return true;
}

}  // namespace printjournal
