// The engine's work file: one per sort that does not fit in memory, in the
// folder named by RANOX_TMPDIR, else TEMP, else TMPDIR, under the name
// "~SRT" + four upper-case hexadecimal digits + ".TMP".
//
// The file is made new (never through a link), readable by its owner only,
// at a random name number, and its name is removed at once: the open
// descriptor keeps it alive, and nothing is left behind however the process
// ends. Blocks of `block_size` bytes are numbered from 1; block n lies at
// (n - 1) * block_size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/files/file.h"

namespace recordcollator {

// A work-file failure as the I/O block reports it.
struct WorkFileFailure {
  uint16_t status = 0;     // EngineStatus
  uint32_t detail = 0;
  uint32_t operation = 0;  // WorkFileOperation
};

// Longest folder value the engine takes (a 1,040-byte buffer with its end).
inline constexpr size_t kMaxFolderLength = 1039;
inline constexpr uint32_t kNameNumbers = 0x8000;

// The folder from the environment; nothing when no variable is set.
std::optional<std::string> work_file_folder();
std::string work_file_name(const std::string& folder, uint32_t number);

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile() { close(); }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Creates the file in the environment's folder at a random name number.
  bool create(uint32_t block_size);
  // Creates the file in `folder`, trying names from `first_number` on, the
  // next number (mod 0x8000) after each name that exists, at most `attempts`.
  bool create_in(const std::optional<std::string>& folder, uint32_t first_number, uint32_t attempts,
                 uint32_t block_size);

  // `count` consecutive blocks from block `first`.
  bool write_blocks(uint32_t first, uint32_t count, const void* data);
  bool read_blocks(uint32_t first, uint32_t count, void* data);
  // Closes the descriptor; false (and failure() set) when the close fails.
  bool close();

  bool is_open() const { return handle_ != platform::os::kInvalidFile; }
  const std::string& path() const { return path_; }
  uint32_t block_size() const { return block_size_; }
  const WorkFileFailure& failure() const { return failure_; }
  // Records a failure found by a reader of the file's blocks; false.
  bool fail(uint16_t status, uint32_t detail, uint32_t operation);

 private:

  platform::os::FileHandle handle_ = platform::os::kInvalidFile;
  std::string path_;
  uint32_t block_size_ = 0;
  WorkFileFailure failure_;
};

// The status of a failed create for the system error `error`.
uint16_t create_failure_status(int error);

}  // namespace recordcollator
