// FU0FCPY: a whole file copied onto another. Both files are held against
// the file manager while the copy runs. The copy goes into a fresh file
// beside the target, which is renamed over the target only when every
// byte is there: a copy that fails part way leaves an existing target as
// it was (and removes a target that it made itself).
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

// The target, made or opened as it stands (never cut), held and locked;
// `made` says whether this copy created it.
int32_t hold_target(HeldFile& target, const char* name, int32_t mode, bool& made) {
  OpenFailure failure = target.open(name, os::Disposition::kCreateNew);
  made = failure == OpenFailure::kNone;
  if (failure == OpenFailure::kExists) {
    if (!overwrite_allowed(name, mode)) return kTargetExists;
    failure = target.open(name, os::Disposition::kOpenExisting);
  }
  if (failure != OpenFailure::kNone) return target_failure(failure);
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

int32_t copy_file(const char* source_name, const char* target_name, int32_t mode) {
  HeldFile source;
  if (OpenFailure failure = source.open(source_name, os::Disposition::kOpenExisting); failure != OpenFailure::kNone) {
    return source_failure(failure);
  }
  if (!source.describe()) return kNoMemory;
  if (!source.lock()) return kSourceNotLocked;
  HeldFile target;
  bool made = false;
  int32_t outcome = hold_target(target, target_name, mode, made);
  if (outcome == 0) {
    os::FileReplacement fresh(target_name, os::ReplacedFileMode::kKeepTarget, os::OtherLinks::kSplit);
    if (fresh.handle() == os::kInvalidFile) {
      outcome = target_failure(filetools::last_open_failure());
    } else if (!room_for(source.handle(), fresh.handle())) {
      outcome = kNoSpace;
    } else {
      outcome = copy_bytes(source.handle(), fresh.handle());
      if (outcome == 0 && fresh.commit() != 0) outcome = kWriteFailed;
    }
  }
  if (outcome != 0 && made) os::file_delete(target_name);
  return outcome;
}

}  // namespace

int32_t FU0FCPY(UtilityContext*, const char* source, const char* target, int32_t mode) {
  if (missing(source)) return kSourceMissing;
  if (missing(target)) return kTargetMissing;
  return copy_file(source, target, mode);
}
