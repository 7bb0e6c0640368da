// The extended detail of a failed wait for process lock 4 ("THREAD-TIME",
// "THREAD=0x..."), kept with the file it belongs to: the file control block
// points into its own entry until its next failure, so that neither another
// thread's failure nor the next file of a list overwrites it before it is
// reported.
#pragma once

#include <stdint.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "files/drivers/file_control_block.h"

namespace access_methods {

struct LockTexts {
  std::mutex mutex;
  std::map<const FileControlBlock*, std::string> texts;
};

// Keeps the text for the file and points the file's long detail at it.
void set_file_text(LockTexts* texts, FileControlBlock* file, std::string_view text);
// Points the file's long detail at the text of a lock result -2 or -3
// (-1, an abandoned lock, has none).
void set_lock_failure_text(LockTexts* texts, FileControlBlock* file, int32_t result, uint32_t error);
// The file's step-failed flag and the text of the lock result.
void mark_lock_failure(LockTexts* texts, FileControlBlock* file, int32_t result, uint32_t error);

}  // namespace access_methods
