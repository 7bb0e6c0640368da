#include "outside/isamcore/change_log.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace isamcore {

namespace {

constexpr uint32_t kEntryMark = 0x4C43534Eu;

// An entry: this head, the data, then the checksum of both.
struct EntryHead {
  uint32_t mark;
  uint32_t size;
  uint64_t sequence;
  int64_t id;
  int64_t recno;
  uint8_t kind;
  uint8_t unused[7];
};
static_assert(sizeof(EntryHead) == 40);

// Eight bytes at a time (a byte at a time was most of an entry's cost):
// each word is mixed in by a multiplication and a shift that carries the
// high bits down again, the bytes after the last whole word as one word,
// the length last.
uint64_t checksum_of(const char* bytes, size_t count) {
  constexpr uint64_t kPrime = 0x100000001B3ull;
  uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&](uint64_t word) {
    hash = (hash ^ word) * kPrime;
    hash ^= hash >> 29;
  };
  size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    mix(word);
  }
  if (at < count) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, count - at);
    mix(word);
  }
  mix(count);
  return hash;
}

bool valid_kind(uint8_t kind) { return kind >= 1 && kind <= 3; }

}  // namespace

ChangeLog::~ChangeLog() { close(false); }

std::vector<LoggedChange> ChangeLog::read(const std::string& path) {
  std::vector<LoggedChange> changes;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return changes;
  std::string bytes;
  char buffer[65536];
  ssize_t got;
  while (bytes.size() < kWindow && (got = ::read(descriptor, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  ::close(descriptor);
  size_t at = 0;
  while (at + sizeof(EntryHead) + 8 <= bytes.size()) {
    EntryHead head;
    std::memcpy(&head, bytes.data() + at, sizeof head);
    size_t end = at + sizeof head + head.size;
    if (head.mark != kEntryMark || !valid_kind(head.kind) || end + 8 > bytes.size()) break;
    if (!changes.empty() && head.sequence != changes.back().sequence + 1) break;
    uint64_t checksum;
    std::memcpy(&checksum, bytes.data() + end, 8);
    if (checksum != checksum_of(bytes.data() + at, end - at)) break;
    changes.push_back({head.sequence, static_cast<ChangeKind>(head.kind), head.id, head.recno,
                       bytes.substr(at + sizeof head, head.size)});
    at = end + 8;
  }
  return changes;
}

void ChangeLog::clear(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  if (::ftruncate(descriptor, 0) != 0) {
    // A log that can be neither removed nor shortened is still not put
    // back into a file made anew: its numbers do not go on from the file's.
  }
  ::close(descriptor);
}

bool ChangeLog::open(const std::string& path, uint64_t next_sequence) {
  close(false);
  descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor_ < 0) return false;
  if (::ftruncate(descriptor_, 0) != 0) {
    close(false);
    return false;
  }
  // The whole window is reserved at once; the file grows into it, so that
  // no page of the view ever lies beyond the end of the file.
  void* view = ::mmap(nullptr, kWindow, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
  if (view == MAP_FAILED) {
    close(false);
    return false;
  }
  base_ = static_cast<char*>(view);
  path_ = path;
  used_ = reserved_ = 0;
  next_sequence_ = next_sequence;
  return true;
}

bool ChangeLog::reserve(size_t end) {
  if (end <= reserved_) return true;
  if (end > kWindow) return false;
  size_t wanted = std::min(kWindow, (end + kGrowth - 1) / kGrowth * kGrowth);
  // Allocating the blocks now means a full disk is told here, not by a
  // fault when the view is written.
  if (::posix_fallocate(descriptor_, static_cast<off_t>(reserved_), static_cast<off_t>(wanted - reserved_)) != 0) {
    return false;
  }
  reserved_ = wanted;
  return true;
}

size_t ChangeLog::end_after(size_t size) const { return used_ + sizeof(EntryHead) + size + 8; }

bool ChangeLog::room_for(size_t size) { return base_ != nullptr && size <= kCommitSize && reserve(end_after(size)); }

bool ChangeLog::append(ChangeKind kind, int64_t id, int64_t recno, std::string_view data) {
  if (!room_for(data.size())) return false;
  size_t end = end_after(data.size());
  EntryHead head{kEntryMark, static_cast<uint32_t>(data.size()), next_sequence_, id, recno,
                 static_cast<uint8_t>(kind), {}};
  char* at = base_ + used_;
  std::memcpy(at, &head, sizeof head);
  if (!data.empty()) std::memcpy(at + sizeof head, data.data(), data.size());
  uint64_t checksum = checksum_of(at, sizeof head + data.size());
  std::memcpy(at + sizeof head + data.size(), &checksum, 8);
  used_ = end;
  ++next_sequence_;
  return true;
}

void ChangeLog::close(bool empty) {
  if (base_ != nullptr) ::munmap(base_, kWindow);
  base_ = nullptr;
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    // Everything in it is committed: no log is left behind. One that cannot
    // be removed reads as stale (its numbers are all committed).
    if (empty) clear(path_);
  }
  descriptor_ = -1;
  used_ = reserved_ = 0;
}

}  // namespace isamcore
