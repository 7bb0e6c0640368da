// CFURCOV and CFURCOVS: the recovery and the damage-mark reset for
// programs. Each holds the file manager lock for the whole run, takes the
// caller's file names as COBOL fields and runs the command with the
// caller's result area, so that every message goes into that area.
#include <cstdio>
#include <string>

#include "files/manager/filekeeper.h"
#include "files/tools/recovery/recovery_run.h"
#include "files/tools/services/services.h"

namespace filetools::recovery {
namespace {

constexpr int32_t kRecoveryCaption = 287;
constexpr int32_t kResetCaption = 357;
constexpr int32_t kLockNotHad = 133;
constexpr int32_t kNameBuffer = 1041;

// A caller's file name: up to its end (a blank outside quotes, or the
// terminator) and its first comma outside quotes, as a file name.
std::string field_name(const char* field) {
  int32_t length = TerminatedNameLength(field);
  int32_t comma = FindSeparatorComma(field, length, 1);
  if (comma >= 0) length = comma;
  char name[kNameBuffer] = {};
  int32_t produced = 0;
  FieldToFileName(field, length, name, kNameBuffer, &produced);
  return std::string(name);
}

// Runs `command` with the names and the area's address under the lock.
int32_t run_locked(int32_t caption, char* area, const char* indexed, const char* sequential, bool reset) {
  if (!TakeFileManagerLock(caption, area)) return kLockNotHad;
  std::string indexed_name = field_name(indexed);
  std::string sequential_name = sequential != nullptr ? field_name(sequential) : std::string();
  char digits[32];
  std::snprintf(digits, sizeof digits, "%ju", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(area)));
  EnterCallerMessageArea(area);
  int32_t result = 0;
  if (reset) {
    char* arguments[] = {const_cast<char*>("FU1RCOVS"), indexed_name.data(), digits, nullptr};
    result = FU1RCOVS(3, arguments);
  } else {
    char* arguments[] = {const_cast<char*>("FU1RCOV"), indexed_name.data(),
                         sequential != nullptr ? sequential_name.data() : nullptr, digits, nullptr};
    result = FU1RCOV(4, arguments);
  }
  WithdrawCallerMessageArea();
  UnlockMuObject(nullptr);
  FU0PARM(nullptr, 0, 4);
  return result;
}

}  // namespace
}  // namespace filetools::recovery

int32_t CFURCOV(const char* indexed, const char* sequential, char* area) {
  using namespace filetools::recovery;
  return run_locked(kRecoveryCaption, area, indexed, sequential, false);
}

int32_t CFURCOVS(const char* indexed, char* area) {
  using namespace filetools::recovery;
  return run_locked(kResetCaption, area, indexed, nullptr, true);
}
