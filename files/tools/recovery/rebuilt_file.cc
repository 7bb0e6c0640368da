/*
 * Writes a recovery's output files through the file manager, with one UtilityFileBlock per NewFile
 * carrying the state from call to call. Both open functions fill the block and end in open_block;
 * write then hands over one record at a time, and close deletes the file when the file manager
 * refuses the CLOSE. Error numbers left in the block are turned into recovery codes after each
 * failed call.
 */
#include "files/tools/recovery/rebuilt_file.h"

#include <cstring>

#include "files/tools/access/fresh_file_journals.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"

namespace filetools::recovery {

namespace os = platform::os;

namespace {

// The file manager's answers as FU0FLERR maps them.
constexpr uint32_t kBoundaryError = 1;
constexpr uint32_t kNoMemoryError = 2;
// An answer about one record, not a failure of the run.
constexpr uint32_t kDuplicateKeyError = 263;

}  // namespace

// Runs after the caller has filled the block. A block copied from the damaged file's header still
// carries that file's name, state and error number, so all are replaced here; the memset removes
// the tail of a longer name.
Code NewFile::open_block(Code refused) {
  std::memset(block_.fileName, 0, sizeof block_.fileName);
  std::memcpy(block_.fileName, name_.data(), name_.size());
  block_.fileNameLength = static_cast<int16_t>(name_.size());
  block_.openMode = kOpenOutput | kOpenReplaceFile;
  block_.openState = kStateClosed;
  block_.errorNumber = 0;
  if (FU0FLOPN(context_, &block_) == 0) {
    made_ = true;
    return kNoFailure;
  }
  // Back to closed, so that open() is false and a later close() does nothing.
  block_.openState = kStateClosed;
  if (block_.errorNumber == kNoMemoryError) return kMemoryShortage;
  if (block_.errorNumber == kBoundaryError) return kBoundary;
  return refused;
}

Code NewFile::open_indexed(const UtilityFileBlock& header) {
  block_ = header;
  block_.organization = kFileIndexed;
  block_.accessMode = kAccessKeyed;
  return open_block(kOpenNewRefused);
}

Code NewFile::open_sequential(uint32_t maximum, bool variable) {
  block_ = UtilityFileBlock{};
  block_.organization = kFileRecordSequential;
  block_.accessMode = kAccessForward;
  block_.maxRecordLength = maximum;
  block_.variableRecords = variable ? 1 : 0;
  return open_block(kOpenNewRefused);
}

// A duplicate returns kNoFailure and leaves written_ as it was, so the caller must look at
// `duplicate` as well as the code.
Code NewFile::write(uint8_t* record, uint32_t length, bool& duplicate) {
  duplicate = false;
  block_.recordArea = record;
  block_.recordLength = length;
  int32_t outcome = FU0FLWTE(context_, &block_);
  // The record is lent for this call only; the block keeps no pointer to the caller's buffer.
  block_.recordArea = nullptr;
  if (outcome == 0) {
    ++written_;
    return kNoFailure;
  }
  bool indexed = block_.organization == kFileIndexed;
  if (indexed && block_.errorNumber == kDuplicateKeyError) {
    duplicate = true;
    return kNoFailure;
  }
  if (block_.errorNumber == kBoundaryError) return kBoundary;
  return indexed ? kRebuiltWrite : kSequentialWrite;
}

Code NewFile::close(RunReport& report) {
  if (!open()) return kNoFailure;
  block_.openState = kStateOpen;  // a boundary failure of a WRITE is no end of file here
  if (FU0FLCLS(context_, &block_) == 0) return kNoFailure;
  Code code = block_.errorNumber == kBoundaryError ? kBoundary : kCloseNew;
  report.fail(code);
  if (remove() != 0) report.fail(kDeleteNew);
  return code;
}

// A name that does not exist counts as deleted. The journal goes first, and if it cannot be
// deleted the file stays too.
int NewFile::remove() const {
  if (!made_) return 0;
  // The file manager's journal of a file whose CLOSE failed goes with it.
  for (const std::string& name : {journal_of(name_), name_}) {
    if (os::file_status(name) && !os::file_delete(name)) return static_cast<int>(os::last_error());
  }
  return 0;
}

std::unique_ptr<os::FileReplacement> ReplacementOf(const std::string& damaged) {
  auto replacement = std::make_unique<os::FileReplacement>(damaged, os::ReplacedFileMode::kKeepTarget,
                                                           os::other_links_setting(), os::FreshFile::kByName);
  RemoveStaleFreshJournals(damaged);
  // An empty fresh name means that no fresh file could be made.
  if (replacement->fresh_name().empty()) return nullptr;
  return replacement;
}

}  // namespace filetools::recovery
