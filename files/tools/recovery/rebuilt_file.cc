#include "files/tools/recovery/rebuilt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace filetools::recovery {
namespace {

// The file manager's answers as FU0FLERR maps them.
constexpr uint32_t kBoundaryError = 1;
constexpr uint32_t kNoMemoryError = 2;
constexpr uint32_t kDuplicateKeyError = 263;

std::string folder_of(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

int sync_path(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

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

Code NewFile::write(uint8_t* record, uint32_t length, bool& duplicate) {
  duplicate = false;
  block_.recordArea = record;
  block_.recordLength = length;
  int32_t outcome = FU0FLWTE(context_, &block_);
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

int NewFile::remove() const {
  if (!made_) return 0;
  return ::unlink(name_.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::string MakeTemporaryBeside(const std::string& neighbour) {
  std::string pattern = folder_of(neighbour) + "/utyXXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return pattern;
}

int ReplaceWithRebuilt(const std::string& rebuilt, const std::string& damaged) {
  struct stat original {};
  if (::stat(damaged.c_str(), &original) != 0) return errno;
  if (::chmod(rebuilt.c_str(), original.st_mode & 07777) != 0) return errno;
  if (int error = sync_path(rebuilt, O_RDONLY); error != 0) return error;
  if (::rename(rebuilt.c_str(), damaged.c_str()) != 0) return errno;
  // The rename is done; a folder that cannot be flushed does not undo it.
  sync_path(folder_of(damaged), O_RDONLY | O_DIRECTORY);
  return 0;
}

}  // namespace filetools::recovery
