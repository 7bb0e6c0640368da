// One request of the utility to the file manager and the reading of its
// answer, in the context's message buffer. The file manager keeps one
// current message per process, so a request holds the file manager's
// process mutex (recursive: a command that already holds it through
// TakeFileManagerLock takes it again) from its first parameter until the
// last value of the answer was read, that is, for the request's lifetime.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"
#include "files/tools/filetools.h"

namespace filetools {

// The operations named in internal failure numbers (0x800000nn: the
// operation in the second byte, the step in the low byte).
enum class FileOperation : uint8_t {
  kOpen = 2,
  kClose = 3,
  kRead = 4,
  kWrite = 5,
  kRewrite = 6,
  kDelete = 7,
  kStart = 8
};
enum FailedStep : uint8_t {
  kStepBuild = 1,       // the request could not be built
  kStepCall = 2,        // FileManager refused it
  kStepAnswer = 3,      // no answer, no result code or a missing value
  kStepKeyMemory = 4,   // no memory for the key description (CLOSE, WRITE, REWRITE: no mapping)
  kStepKeyRelease = 5,  // the key description could not be given back
  kStepUnmapped = 6,    // the result code has no mapping
};
uint32_t internal_failure(FileOperation operation, FailedStep step);

// The file manager's process mutex held for one exchange (see above), or
// for a run of them: a hold made while the thread has one already owns the
// mutex through it without taking it again (a take costs about as much as a
// short request). `owned` is false when it could not be taken.
class FileManagerHold {
 public:
  FileManagerHold();
  ~FileManagerHold();
  FileManagerHold(const FileManagerHold&) = delete;
  FileManagerHold& operator=(const FileManagerHold&) = delete;
  bool owned() const { return owned_; }

 private:
  bool owned_;
  bool took_ = false;  // this hold took the mutex and gives it back
};

class FileRequest {
 public:
  FileRequest(UtilityContext* context, uint8_t function);
  FileRequest(const FileRequest&) = delete;
  FileRequest& operator=(const FileRequest&) = delete;

  // Builders: a failure is remembered and fails send().
  void number(uint8_t id, uint32_t value);
  void bytes(uint8_t id, uint32_t length, const void* value);
  // The organization and file id of a request about an open file; see
  // request_organization for `open_style`.
  void name_file(const UtilityFileBlock* file, bool open_style);
  // Sends the request with `record_area` (null: a zero byte) and reads the
  // result code. False with `step` when the request failed on the way.
  bool send(void* record_area, FmResultCode& result, FailedStep& step);
  // Values of the answer.
  bool answer_number(uint8_t id, uint32_t& value);
  bool answer_bytes(uint8_t id, uint32_t& length, uint8_t*& value);
  bool information_code(FmResultCode& code);

 private:
  UtilityContext* context_;
  FileManagerHold hold_;
  bool built_;
};

// The file id of the file manager's short requests (the four bytes the
// OPEN answered, least significant first); false when the id is of another
// length, and the request goes as a message.
bool short_request_id(const UtilityFileBlock* file, uint32_t& id);

// The organization a request names: `for_open` is the OPEN's and READ's,
// WRITE's and REWRITE's choice (2 for everything but relative and indexed),
// otherwise DELETE's and START's (4 for relative, 6 for every other).
uint8_t request_organization(const UtilityFileBlock* file, bool for_open);

// The shared ending of a record operation: a nonzero result goes through
// FU0FLERR with `selector`; an unmapped one stores `unmapped`. 0 or -1.
int32_t settle_result(UtilityContext* context, UtilityFileBlock* file, FmResultCode result, int32_t selector,
                      FileOperation operation, FailedStep unmapped);

}  // namespace filetools
