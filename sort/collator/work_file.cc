/*
 * Holds a sort's overflow in a temporary file addressed by block number. create picks the folder
 * and a starting number and hands both to create_in, which tries names until one can be made,
 * keeps the descriptor and removes the name. write_blocks and read_blocks then use that descriptor
 * with the block size set at creation. A failed step goes through fail, which stores the status
 * for failure() and returns false.
 */
#include "sort/collator/work_file.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/os/files/private_file.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/time/tick_clock.h"
#include "sort/collator/engine_blocks.h"

namespace recordcollator {
namespace {

// A random first name number, so that names in a shared folder cannot be
// foretold; the clock when the system has no random source.
uint32_t random_name_number() {
  try {
    std::random_device random;
    return random() % kNameNumbers;
  } catch (const std::exception&) {
    return static_cast<uint32_t>(platform::os::tick_count_ms()) % kNameNumbers;
  }
}

}  // namespace

std::optional<std::string> work_file_folder() {
  for (const char* name : {"RANOX_TMPDIR", "TEMP", "TMPDIR"}) {
    if (auto value = platform::os::environment_value(name)) return value;
  }
  return std::nullopt;
}

std::string work_file_name(const std::string& folder, uint32_t number) {
  char name[16];
  // Twelve characters and the end byte fit the 16; the mask keeps the number at four digits, so
  // 0x1A2B gives ~SRT1A2B.TMP.
  std::snprintf(name, sizeof name, "~SRT%04X.TMP", number & 0xFFFF);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

uint16_t create_failure_status(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EEXIST:  // every name of the sequence taken
      return kStatusCreateFailed;
    case EMFILE:
    case ENFILE:
    case EACCES:
    case EPERM:
    case EBADF:
      return kStatusIoError;
    default:
      return kStatusOpenFailed;
  }
}

bool WorkFile::fail(uint16_t status, uint32_t detail, uint32_t operation) {
  failure_ = {status, detail, operation};
  return false;
}

bool WorkFile::create(uint32_t block_size) {
  return create_in(work_file_folder(), random_name_number(), kNameNumbers, block_size);
}

bool WorkFile::create_in(const std::optional<std::string>& folder, uint32_t first_number, uint32_t attempts,
                         uint32_t block_size) {
  block_size_ = block_size;
  // No folder, or one longer than the engine takes: a cut path could name
  // another folder, so the file is not made at all.
  if (!folder) return fail(kStatusCreateFailed, ENOENT, kOpOpen);
  if (folder->size() > kMaxFolderLength) return fail(kStatusCreateFailed, ENAMETOOLONG, kOpOpen);
  uint32_t number = first_number % kNameNumbers;
  // The number wraps inside its range: after 0x7FFF comes 0.
  for (uint32_t attempt = 0; attempt < attempts; ++attempt, number = (number + 1) % kNameNumbers) {
    std::string path = work_file_name(*folder, number);
    handle_ = platform::os::private_file_create(path);
    if (handle_ != platform::os::kInvalidFile) {
      path_ = path;
      platform::os::file_delete(path);
      return true;
    }
    int error = static_cast<int>(platform::os::last_error());
    // Only a name already taken moves on to the next number; any other error ends the search at
    // once.
    if (error != EEXIST) return fail(create_failure_status(error), static_cast<uint32_t>(error), kOpOpen);
  }
  return fail(kStatusCreateFailed, EEXIST, kOpOpen);
}

bool WorkFile::write_blocks(uint32_t first, uint32_t count, const void* data) {
  // Widened to 64 bits before the multiplication, so offsets past 4 GiB do not wrap. first must be
  // at least 1: with 4,096-byte blocks, block 3 starts at 8,192.
  uint64_t offset = uint64_t{first - 1} * block_size_;
  if (platform::os::private_file_write_at(handle_, offset, data, size_t{count} * block_size_)) return true;
  int error = static_cast<int>(platform::os::last_error());
  if (error == ENOSPC || error == EDQUOT) return fail(kStatusDiskFull, 27, kOpWrite);
  return fail(kStatusIoError, 5, kOpWrite);
}

bool WorkFile::read_blocks(uint32_t first, uint32_t count, void* data) {
  uint64_t offset = uint64_t{first - 1} * block_size_;
  size_t wanted = size_t{count} * block_size_, done = 0;
  if (!platform::os::private_file_read_at(handle_, offset, data, wanted, &done)) {
    return fail(kStatusIoError, 5, kOpRead);
  }
  // A read that succeeds but ends early means the blocks are not all there, so it gets a status of
  // its own.
  if (done != wanted) return fail(kStatusWorkFileFailure, 135, kOpRead);
  return true;
}

bool WorkFile::close() {
  if (handle_ == platform::os::kInvalidFile) return true;
  bool closed = platform::os::private_file_close(handle_);
  // Forgotten even when the close failed, so the destructor or a second close does not close the
  // same descriptor again.
  handle_ = platform::os::kInvalidFile;
  return closed || fail(kStatusIoError, 5, kOpClose);
}

}  // namespace recordcollator
