// The log of changes that an open for exclusive use has made in its
// database's open transaction but not yet committed. Each change is copied
// into a memory-mapped file beside the database before the call that made it
// returns: the system's file cache then holds it, so a process killed at any
// point loses no change a call acknowledged, and the next open puts back what
// the database lacks. The transaction is committed once the log reaches a
// size, and when the file is closed; the log then starts again from its
// beginning.
//
// Each entry carries a sequence number (one more than the entry before it)
// and a checksum; reading stops at the first entry that is torn, stale (from
// before the log last started again) or out of sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace isamcore {

enum class ChangeKind : uint8_t { kInsert = 1, kReplace = 2, kRemove = 3 };

struct LoggedChange {
  uint64_t sequence = 0;
  ChangeKind kind = ChangeKind::kInsert;
  int64_t id = 0;
  int64_t recno = 0;
  std::string data;
};

class ChangeLog {
 public:
  ChangeLog() = default;
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;
  ~ChangeLog();

  // The changes the log at `path` holds, in order (none when it is missing).
  static std::vector<LoggedChange> read(const std::string& path);
  // Removes the log at `path` (one that cannot be removed is emptied).
  static void clear(const std::string& path);

  // Opens the log at `path` empty, for changes numbered from `next_sequence`;
  // false when it cannot be made or mapped.
  bool open(const std::string& path, uint64_t next_sequence);
  // True when the log can take a change of `size` data bytes (its blocks
  // are then allocated, so the copy cannot meet a full disk).
  bool room_for(size_t size);
  // Copies one change into the log; false when there is no room. Its
  // sequence number is last_sequence() afterwards.
  bool append(ChangeKind kind, int64_t id, int64_t recno, std::string_view data);
  // True when the log holds enough that the transaction should be committed.
  bool due() const { return used_ >= kCommitSize; }
  // After a commit that took in every change: the next one is written at the
  // start of the log again.
  void restart() { used_ = 0; }
  uint64_t last_sequence() const { return next_sequence_ - 1; }
  bool is_open() const { return base_ != nullptr; }
  // Unmaps the log; with `empty` (everything in it committed), removes it.
  void close(bool empty);

  static constexpr size_t kCommitSize = size_t{4} << 20;

 private:
  bool reserve(size_t end);
  size_t end_after(size_t size) const;

  static constexpr size_t kWindow = size_t{8} << 20;
  static constexpr size_t kGrowth = size_t{1} << 20;
  std::string path_;
  int descriptor_ = -1;
  char* base_ = nullptr;
  size_t used_ = 0;
  size_t reserved_ = 0;  // bytes of the file that are allocated
  uint64_t next_sequence_ = 1;
};

}  // namespace isamcore
