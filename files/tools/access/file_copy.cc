// FU0FCPY: a whole file copied onto another. The source, and a target that
// exists, are held against the file manager while the copy runs. The copy
// goes into a fresh file beside the target (the file a symbolic link
// names), which is renamed over the target only when every byte is there:
// the target's name never shows a part of the copy, so a copy that fails or
// is killed part way leaves an existing target as it was and no new one
// (what a killed copy left is removed by the next copy onto that target).
#include <cstring>
#include <string>
#include <vector>

#include "files/tools/access/held_file.h"
#include "files/tools/services/services.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_replace.h"

namespace {

namespace os = platform::os;
using filetools::HeldFile;
using filetools::OpenFailure;

constexpr int32_t kOverwriteQuestion = 1009;
constexpr int32_t kOutputFileCaption = 230;
constexpr uint32_t kQuestionStyle = 4;  // yes and no
constexpr int32_t kAnswerNo = 7;
constexpr uint32_t kPieceBytes = 8192;

enum CopyMessage : int32_t {
  kSourceMissing = 1122,
  kTargetMissing = 1123,
  kSourceNotFound = 1124,
  kTargetExists = 1126,
  kSourceShared = 1128,
  kTargetShared = 1129,
  kSourceNotLocked = 1130,
  kTargetNotLocked = 1131,
  kSourceNotOpened = 1132,
  kTargetNotMade = 1133,
  kReadFailed = 1134,
  kWriteFailed = 1135,
  kNoSpace = 1136,
  kNoMemory = 1137,
};

bool missing(const char* name) { return name == nullptr || name[0] == '\0'; }

int32_t source_failure(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::kFileNotFound: return kSourceNotFound;
    case OpenFailure::kPathNotFound: return kSourceMissing;
    case OpenFailure::kSharing: return kSourceShared;
    default: return kSourceNotOpened;
  }
}

int32_t target_failure(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::kFileNotFound:
    case OpenFailure::kPathNotFound: return kTargetMissing;
    case OpenFailure::kSharing: return kTargetShared;
    default: return kTargetNotMade;
  }
}

bool overwrite_allowed(const char* target, int32_t mode) {
  if (mode == 0) return false;
  if (mode == 1) return true;
  std::string caption = filetools::caption_text(kOutputFileCaption);
  return FU0MESS(nullptr, kOverwriteQuestion, kQuestionStyle, 2, caption.c_str(), target) != kAnswerNo;
}

// An existing target opened as it stands (never cut), held and locked;
// `exists` says whether there is one. An absent target is not made here:
// its name first appears with the whole copy.
int32_t hold_target(HeldFile& target, const char* name, int32_t mode, bool& exists) {
  OpenFailure failure = target.open(name, os::Disposition::kOpenExisting);
  exists = failure == OpenFailure::kNone;
  if (failure == OpenFailure::kFileNotFound) return 0;
  if (failure != OpenFailure::kNone) return target_failure(failure);
  if (!overwrite_allowed(name, mode)) return kTargetExists;
  if (!target.describe()) return kNoMemory;
  return target.lock() ? 0 : kTargetNotLocked;
}

// Room for the source's bytes: the fresh file is set to the source's size
// and back to empty.
bool room_for(os::FileHandle source, os::FileHandle fresh) {
  auto status = os::file_status(source);
  return status && os::file_truncate(fresh, status->size) && os::file_truncate(fresh, 0);
}

int32_t copy_bytes(os::FileHandle source, os::FileHandle fresh) {
  std::vector<uint8_t> piece;
  try {
    piece.resize(kPieceBytes);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  for (;;) {
    uint32_t read = 0;
    if (!os::file_read(source, piece.data(), kPieceBytes, &read)) return kReadFailed;
    if (read == 0) return 0;
    uint32_t written = 0;
    if (!os::file_write(fresh, piece.data(), read, &written) || written != read) return kWriteFailed;
  }
}

// The copy into a fresh file, renamed over the target at the end. A target
// that was absent and has been made meanwhile by someone else is kept.
int32_t copy_through_fresh_file(os::FileHandle source, const char* target_name, bool target_existed) {
  os::FileReplacement fresh(target_name, os::ReplacedFileMode::kKeepTarget, os::OtherLinks::kSplit);
  if (fresh.handle() == os::kInvalidFile) return target_failure(filetools::last_open_failure());
  if (!room_for(source, fresh.handle())) return kNoSpace;
  if (int32_t outcome = copy_bytes(source, fresh.handle()); outcome != 0) return outcome;
  if (!target_existed && os::file_status(target_name)) return kTargetExists;
  return fresh.commit() == 0 ? 0 : kWriteFailed;
}

int32_t copy_file(const char* source_name, const char* target_name, int32_t mode) {
  HeldFile source;
  if (OpenFailure failure = source.open(source_name, os::Disposition::kOpenExisting); failure != OpenFailure::kNone) {
    return source_failure(failure);
  }
  if (!source.describe()) return kNoMemory;
  if (!source.lock()) return kSourceNotLocked;
  HeldFile target;
  bool exists = false;
  if (int32_t refused = hold_target(target, target_name, mode, exists); refused != 0) return refused;
  return copy_through_fresh_file(source.handle(), target_name, exists);
}

}  // namespace

int32_t FU0FCPY(UtilityContext*, const char* source, const char* target, int32_t mode) {
  if (missing(source)) return kSourceMissing;
  if (missing(target)) return kTargetMissing;
  return copy_file(source, target, mode);
}
