/*
 * Records a failed lock wait on the file control block as a flag and a short text.
 * mark_lock_failure sets the flag, set_lock_failure_text formats the text, and set_file_text
 * stores it under the mutex in a map that holds one entry per file.
 */
#include "files/drivers/methods/lock_failure_texts.h"

#include <cstdio>

namespace access_methods {

void set_file_text(LockTexts* texts, FileControlBlock* file, std::string_view text) {
  if (texts == nullptr) return;
  std::lock_guard<std::mutex> guard(texts->mutex);
  try {
    std::string& kept = texts->texts[file];
    kept.assign(text);
    // Map entries stay in place when others are added, so the pointer holds until this file's next
    // text, which sets it again.
    file->extra_text = kept.data();
    file->extra_text_length = static_cast<uint16_t>(kept.size());
    file->report_flags |= FCB_EXTRA_TEXT;
  } catch (...) {
    // Without storage for the text the failure is reported without it.
  }
}

void set_lock_failure_text(LockTexts* texts, FileControlBlock* file, int32_t result, uint32_t error) {
  if (result == -1) return;  // an abandoned lock has no text
  char text[20];
  int length = result == -2 ? std::snprintf(text, sizeof text, "THREAD-TIME")
                            : std::snprintf(text, sizeof text, "THREAD=0x%X", error);
  set_file_text(texts, file, std::string_view(text, static_cast<size_t>(length)));
}

void mark_lock_failure(LockTexts* texts, FileControlBlock* file, int32_t result, uint32_t error) {
  if (file == nullptr) return;
  file->request_flags |= FCB_STEP_FAILED;
  set_lock_failure_text(texts, file, result, error);
}

}  // namespace access_methods
