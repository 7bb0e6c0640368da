// One run of the recovery command or of the damage-mark reset: where its
// messages go (message boxes, or the caller's result area), the first
// failure that fixes its result, and the damaged file held open and locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/tools/filetools.h"
#include "platform/os/files/file.h"

namespace filetools::recovery {

// Recovery codes; each names its message and result (failure_report.cc).
enum Code : uint8_t {
  kNoFailure = 0,
  kWrongArguments = 1,
  kNoMemoryForArguments = 4,
  kDamagedMissing = 5,
  kStatusQuery = 6,
  kNotUsable = 7,
  kBadSequentialName = 8,
  kSequentialCheck = 9,
  kSequentialExists = 10,
  kNoClient = 12,
  kSessionRefused = 13,
  kSessionEnd = 17,
  kOpenDamaged = 32,
  kLockFailed = 33,
  kHeaderLocked = 35,
  kHeaderUnreadable = 36,
  kBadHeader = 37,
  kPositioning = 38,
  kHeaderWrite = 39,
  kNoBufferMemory = 40,
  kInUse = 42,
  kNotIndexed = 43,
  kBoundary = 44,
  kOpenNewRefused = 68,
  kNoDataBlock = 96,
  kRebuiltWrite = 114,
  kSequentialWrite = 117,
  kMemoryShortage = 119,
  kCloseNew = 130,
  kDeleteNew = 131,
  kDeleteSequential = 145,
  kDeleteTemporary = 146,
  kReplace = 148,
  kUnlock = 152,
  kCloseDamaged = 153,
  kBlockPosition = 242,
  kBlockRead = 243,
};

// The caller's result area: the texts of one run, one after another, never
// more than this many bytes with their terminator.
inline constexpr size_t kResultAreaSize = 1553;

// Where a run's messages go and which failure was reported first.
class RunReport {
 public:
  // `area` null: message boxes.
  RunReport(UtilityContext* context, char* area) : context_(context), area_(area) {}
  // Records a failure; the first one is shown and fixes the result.
  void fail(Code code);
  Code first() const { return first_; }
  bool failed() const { return first_ != kNoFailure; }
  // The command's result: 0 without a failure, else the first's.
  int32_t result() const;
  // A text (ANSI) shown as the run's own information: a box with caption
  // 141, or appended to the area.
  void inform(std::string_view text);

 private:
  void show_system_error(Code code);
  void put(std::string_view text, bool warning);

  UtilityContext* context_;
  char* area_;
  size_t used_ = 0;
  Code first_ = kNoFailure;
};

// The result of a code (the table of the recovery command).
int32_t ResultOf(Code code);

// The damaged indexed file, held open with its header bytes and the file
// manager's exclusive range locked.
class DamagedFile {
 public:
  static constexpr uint32_t kHeaderBytes = 256;
  explicit DamagedFile(std::string name) : name_(std::move(name)) {}
  ~DamagedFile();
  DamagedFile(const DamagedFile&) = delete;
  DamagedFile& operator=(const DamagedFile&) = delete;

  const std::string& name() const { return name_; }
  platform::os::FileHandle handle() const { return handle_; }
  // Missing (5), status failure (6 or `status_code`), not a regular
  // file readable and writable (7); kNoFailure when usable.
  Code check(Code missing_or_status) const;
  // Opens and locks it and reads the header (32, 33, 35, 42, 36, 37, 43).
  Code take(uint8_t (&header)[kHeaderBytes]);
  // Writes the header back at offset 0 (38, 39).
  Code write_header(const uint8_t (&header)[kHeaderBytes]);
  // Unlocks what was locked and closes (152, 153), each reported.
  void release(RunReport& report);

 private:
  std::string name_;
  platform::os::FileHandle handle_ = platform::os::kInvalidFile;
  bool header_locked_ = false;
  bool range_locked_ = false;
};

// Header bytes of the damage mark.
inline constexpr uint32_t kFlagsByte = 33;
inline constexpr uint8_t kDamageMark = 0x08;

// Parses the decimal address of a result area handed over by a recovery
// subroutine for the call in progress on this thread; null otherwise.
char* ResultAreaOf(const char* digits);

// The longest file name the commands take.
inline constexpr size_t kLongestName = 834;

// The frame of both commands: `count` must be `plain_count` (messages in
// boxes) or one more, whose last argument names the result area; argument
// 1 is a file name of at most kLongestName characters. Anything else is
// code 1. `body` runs with the run's context and report; the run's memory
// is freed afterwards.
using CommandBody = int32_t (*)(UtilityContext* context, RunReport& report, char** arguments);
int32_t RunRecoveryCommand(int32_t count, char** arguments, int32_t plain_count, CommandBody body);

}  // namespace filetools::recovery
