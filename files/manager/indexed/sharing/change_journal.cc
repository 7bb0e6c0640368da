// The change journal of indexed files (change_journal.h).
#include "files/manager/indexed/sharing/change_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/indexed/sharing/journal_checksum.h"
#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/shared_files.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper::indexed {
namespace {

namespace os = platform::os;

constexpr std::string_view kMagic = "VXKJ";
// Version 1 (40-byte head, no interval number) is still read: a process of
// an earlier build may have left one.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kFirstVersionHeadSize = 40;
constexpr uint32_t kHeadSize = 48;
constexpr uint32_t kEntryHead = 12;

// The checksums of version 1: FNV-1a.
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

uint32_t first_version_checksum(const uint8_t* bytes, size_t length, uint32_t hash = kHashBasis) {
  for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * kHashPrime;
  return hash;
}

// Where the checksums of an interval's entries start: an entry of an
// earlier interval left beyond the end of a side file written over does not
// check with the interval's number in it.
uint32_t entry_basis(uint64_t interval) {
  uint8_t bytes[8];
  put_le64(bytes, interval);
  return crc32c_update(kCrc32cStart, bytes, 8);
}

// An entry's checksum covers its number and length (the first 8 bytes of
// its head) and its bytes.
uint32_t entry_checksum(uint32_t basis, const uint8_t* head, const uint8_t* bytes, uint32_t length) {
  return crc32c_value(crc32c_update(crc32c_update(basis, head, 8), bytes, length));
}

IndexedFileState* indexed_state_of(FmFile& file) {
  if (file.organization != kOrgIndexed) return nullptr;
  return static_cast<IndexedFileState*>(file.indexed_header);
}

struct Head {
  uint32_t block_length = 0;
  uint64_t base_size = 0;
  os::FileIdentity identity{};
  uint64_t interval = 0;   // which of the side file's intervals its entries belong to
  uint32_t version = kVersion;
  uint32_t size = kHeadSize;
};

uint32_t head_checksum(const uint8_t* p) { return crc32c_value(crc32c_update(kCrc32cStart, p, 44)); }

// The checksum of an entry of the side file that `head` begins.
uint32_t checksum_under(const Head& head, const uint8_t* entry, const uint8_t* bytes, uint32_t length) {
  if (head.version == 1) return first_version_checksum(bytes, length, first_version_checksum(entry, 8));
  return entry_checksum(entry_basis(head.interval), entry, bytes, length);
}

void encode_head(const Head& head, uint8_t* p) {
  std::fill(p, p + kHeadSize, 0);
  std::copy(kMagic.begin(), kMagic.end(), p);
  put_le32(p + 4, kVersion);
  put_le32(p + 8, head.block_length);
  put_le64(p + 12, head.base_size);
  put_le64(p + 20, head.identity.device);
  put_le64(p + 28, head.identity.inode);
  put_le64(p + 36, head.interval);
  put_le32(p + 44, head_checksum(p));
}

// `p` holds the side file's first `length` bytes (up to kHeadSize).
bool decode_head(const uint8_t* p, uint32_t length, Head& head) {
  if (length < kFirstVersionHeadSize || !std::equal(kMagic.begin(), kMagic.end(), p)) return false;
  uint32_t version = get_le32(p + 4);
  if (version == 1) {
    if (get_le32(p + 36) != first_version_checksum(p, 36)) return false;
    head.interval = 0;
    head.size = kFirstVersionHeadSize;
  } else if (version == kVersion) {
    if (length < kHeadSize || get_le32(p + 44) != head_checksum(p)) return false;
    head.interval = get_le64(p + 36);
    head.size = kHeadSize;
  } else {
    return false;
  }
  head.version = version;
  head.block_length = get_le32(p + 8);
  head.base_size = get_le64(p + 12);
  head.identity = {get_le64(p + 20), get_le64(p + 28)};
  return head.block_length != 0;
}

// A failure of the side file is answered as a failed write of the data file
// (a full device as a short write).
FmResultCode system_failure() { return write_failure(os::windows_error_from_errno(errno)); }

// A head that does not check: the side file then holds nothing to put
// back, whatever lies beyond it.
bool make_head_void(os::FileHandle handle) {
  const uint8_t nothing[kHeadSize] = {};
  return os::file_write_at(handle, 0, nothing, kHeadSize);
}

// Deletes the side file `name`; one the folder keeps (a folder where this
// process may not remove files, as one with the sticky bit keeps other
// users' files) gets a void head through `handle` (or, without one, a
// handle of its own), so that no later OPEN puts it back over the changes
// made since.
void delete_or_make_void(const std::string& name, os::FileHandle handle) {
  if (os::file_delete(name) || errno == ENOENT) return;
  if (handle != os::kInvalidFile) {
    make_head_void(handle);
    return;
  }
  os::FileHandle own = os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (own == os::kInvalidFile) return;
  make_head_void(own);
  os::file_close(own);
}

// The side file made anew (emptied when it is there), or kInvalidFile with
// errno: EEXIST when a file of the user's own bears its name.
os::FileHandle make_side_file(const FmFile& file) {
  std::string name = journal_name(file);
  if (!side_file_is_ours(name, kMagic)) {
    errno = EEXIST;
    return os::kInvalidFile;
  }
  return os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kCreateAlways);
}

void close_and_delete(const FmFile& file, ChangeJournal& journal) {
  if (journal.handle == os::kInvalidFile) return;
  delete_or_make_void(journal_name(file), journal.handle);
  os::file_close(journal.handle);
  journal.handle = os::kInvalidFile;
  journal.end = 0;
  journal.room = 0;
}

// Sets of block numbers, one bit each.
bool has_bit(const std::vector<uint64_t>& bits, uint32_t number) {
  size_t word = number / 64;
  return word < bits.size() && (bits[word] >> (number % 64) & 1) != 0;
}

void set_bit(std::vector<uint64_t>& bits, uint32_t number) {
  size_t word = number / 64;
  if (word >= bits.size()) bits.resize(word + 1, 0);
  bits[word] |= uint64_t{1} << (number % 64);
}

// Starts the journal of an interval: the head, with the data file's size
// when it was last whole, goes at the start of the side file, which is
// made first unless an earlier interval left it (emptied) for reuse. Its
// pages are then written over instead of allocated anew: entries of the
// earlier interval beyond the new end do not check under the new head.
FmResultCode begin_interval(FmFile& file, ChangeJournal& journal) {
  // A side file no longer under its name (deleted by a process that took
  // it for a dead one's) would protect nothing: a new one is made.
  if (journal.handle != os::kInvalidFile) {
    auto kept = os::file_identity(journal.handle);
    auto named = os::file_identity(journal_name(file));
    if (!kept || !named || !(*kept == *named)) {
      os::file_close(journal.handle);
      journal.handle = os::kInvalidFile;
    }
  }
  if (journal.handle == os::kInvalidFile) {
    journal.handle = make_side_file(file);
    if (journal.handle == os::kInvalidFile) return system_failure();
  }
  Head head;
  head.block_length = file.block_length;
  head.base_size = journal.base_size;
  head.interval = ++journal.interval;
  if (auto identity = os::file_identity(file.os.handle)) head.identity = *identity;
  uint8_t bytes[kHeadSize];
  encode_head(head, bytes);
  if (!os::file_write_at(journal.handle, 0, bytes, kHeadSize)) {
    FmResultCode code = system_failure();
    close_and_delete(file, journal);
    return code;
  }
  journal.basis = entry_basis(head.interval);
  journal.end = kHeadSize;
  return kFmOk;
}

// The journal of the interval, its head written (begin_interval).
FmResultCode open_interval(FmFile& file, ChangeJournal& journal) {
  return journal.end != 0 ? kFmOk : begin_interval(file, journal);
}

void mark_saved(ChangeJournal& journal, uint32_t number);

// Entries gathered to go into the side file in one write: their heads here,
// their bytes in place in the file's view where it has them (the same pages
// a read call answers from), else read into a copy here. The checksum is
// taken while the view's bytes are read under its guard; the write then
// takes them from the same pages. Not kept from call to call: the
// library's end, after static storage went, may still flush.
class EntryBatch {
 public:
  enum class Added { kDone, kFailed, kViewLost };

  // Adds the entry of block `number`, its bytes as they are on disk.
  // kViewLost: the view went while entries of the batch lay in it (their
  // bytes are no longer to be had there); the batch is then not written.
  Added add(FmFile& file, const ChangeJournal& journal, uint32_t number) {
    uint64_t offset = uint64_t{number} * file.block_length;
    auto length = static_cast<uint32_t>(std::min<uint64_t>(file.block_length, journal.base_size - offset));
    size_t at = heads_.size();
    heads_.resize(at + kEntryHead);
    put_le32(heads_.data() + at, number);
    put_le32(heads_.data() + at + 4, length);
    const void* view = file.os.view.base;
    if (view != nullptr) {
      const uint8_t* in_view = nullptr;
      uint32_t sum = 0;
      auto take = [&](const uint8_t* bytes) {
        sum = entry_checksum(journal.basis, heads_.data() + at, bytes, length);
        in_view = bytes;
      };
      if (read_in_view(file.os, offset, length, take)) {
        put_le32(heads_.data() + at + 8, sum);
        return taken({in_view, 0, length});
      }
      if (file.os.view.base != view && in_view_count_ > 0) return Added::kViewLost;
    }
    size_t copy_at = copied_;
    uint8_t* copy = copy_room(copy_at + length) + copy_at;
    uint32_t done = 0;
    if (!os::file_read_positioned(file.os.handle, offset, copy, length, &done)) {
      heads_.resize(at);
      return Added::kFailed;
    }
    copied_ = copy_at + done;
    put_le32(heads_.data() + at + 4, done);
    put_le32(heads_.data() + at + 8, entry_checksum(journal.basis, heads_.data() + at, copy, done));
    return taken({nullptr, copy_at, done});
  }

  size_t bytes() const { return bytes_; }

  // Writes the entries at the side file's end and counts their blocks as
  // saved; the batch is then empty.
  FmResultCode write(ChangeJournal& journal) {
    if (bodies_.empty()) return kFmOk;
    std::vector<os::FileWritePiece> pieces;
    pieces.reserve(2 * bodies_.size());
    for (size_t k = 0; k < bodies_.size(); ++k) {
      const Body& body = bodies_[k];
      pieces.push_back({heads_.data() + k * kEntryHead, kEntryHead});
      pieces.push_back({body.in_view != nullptr ? body.in_view : copies_.get() + body.copy_at, body.length});
    }
    if (!os::file_write_pieces_at(journal.handle, journal.end, pieces)) return system_failure();
    journal.end += bytes_;
    for (size_t k = 0; k < bodies_.size(); ++k) mark_saved(journal, get_le32(heads_.data() + k * kEntryHead));
    clear();
    return kFmOk;
  }

  // Empty, its storage kept.
  void clear() {
    heads_.clear();
    copied_ = 0;
    bodies_.clear();
    bytes_ = 0;
    in_view_count_ = 0;
  }

 private:
  struct Body {
    const uint8_t* in_view;  // null: the bytes are in copies_ at copy_at
    size_t copy_at;
    uint32_t length;
  };

  Added taken(Body body) {
    if (body.in_view != nullptr) ++in_view_count_;
    bytes_ += kEntryHead + body.length;
    bodies_.push_back(body);
    return Added::kDone;
  }

  std::vector<uint8_t> heads_;
  // The copies read from the file: the first copied_ bytes of storage that
  // only grows and is not cleared (each byte is read into before it is
  // written out), so that a batch kept from block to block, or one that
  // takes a megabyte of blocks, clears nothing it reads into again.
  uint8_t* copy_room(size_t bytes) {
    if (bytes > copies_room_) {
      size_t room = std::max(bytes, 2 * copies_room_);
      std::unique_ptr<uint8_t[]> grown(new uint8_t[room]);
      if (copied_ > 0) std::memcpy(grown.get(), copies_.get(), copied_);
      copies_ = std::move(grown);
      copies_room_ = room;
    }
    return copies_.get();
  }
  std::unique_ptr<uint8_t[]> copies_;
  size_t copies_room_ = 0;
  size_t copied_ = 0;
  std::vector<Body> bodies_;
  size_t bytes_ = 0;
  size_t in_view_count_ = 0;
};

// Copies block `number` as it is on disk into the side file.
FmResultCode save_block(FmFile& file, ChangeJournal& journal, uint32_t number) {
  if (FmResultCode code = open_interval(file, journal); code != kFmOk) return code;
  // Kept from block to block with its storage: writes save the blocks they
  // replace one at a time, through here.
  thread_local EntryBatch batch;
  batch.clear();
  if (batch.add(file, journal, number) != EntryBatch::Added::kDone) return system_failure();
  return batch.write(journal);
}

bool saved(const ChangeJournal& journal, uint32_t number) { return has_bit(journal.saved, number); }

// A block copied counts as changed as well: free blocks a killed process
// left beyond the counted ones are copied when the growth writes over them,
// without a change giving them back.
void mark_saved(ChangeJournal& journal, uint32_t number) {
  set_bit(journal.saved, number);
  if (!has_bit(journal.changed, number)) {
    set_bit(journal.changed, number);
    ++journal.changed_count;
  }
}

enum class Applied { kDone, kNotThisFile, kFailed };

// Puts every whole entry of the side file back into the data file and cuts
// the data file to its old size. kNotThisFile: another file now bears the
// name, or the head did not check (the kill came before any write).
// kFailed: a write back failed, and the side file must stay.
Applied apply(FmFile& file, os::FileHandle journal) {
  uint8_t head_bytes[kHeadSize];
  uint32_t head_length = 0;
  Head head;
  if (!os::file_read_positioned(journal, 0, head_bytes, kHeadSize, &head_length) ||
      !decode_head(head_bytes, head_length, head)) {
    return Applied::kNotThisFile;
  }
  auto identity = os::file_identity(file.os.handle);
  if (!identity || !(*identity == head.identity)) return Applied::kNotThisFile;
  std::vector<uint8_t> bytes(head.block_length);
  uint8_t entry[kEntryHead];
  for (uint64_t at = head.size;; at += kEntryHead + get_le32(entry + 4)) {
    if (!os::file_read_at(journal, at, entry, kEntryHead)) break;
    uint32_t number = get_le32(entry);
    uint32_t length = get_le32(entry + 4);
    if (length > head.block_length || !os::file_read_at(journal, at + kEntryHead, bytes.data(), length)) break;
    if (checksum_under(head, entry, bytes.data(), length) != get_le32(entry + 8)) break;
    // Positioned, so the handle's pointer stays where the file manager keeps
    // it: its reads and writes seek only when the pointer is elsewhere.
    uint32_t done = 0;
    if (!os::file_write_positioned(file.os.handle, uint64_t{number} * head.block_length, bytes.data(), length, &done) ||
        done != length) {
      return Applied::kFailed;
    }
  }
  auto status = os::file_status(file.os.handle);
  // The file's view must not offer the bytes cut off here.
  drop_view(file.os);
  if (!status || (status->size > head.base_size && !os::file_truncate(file.os.handle, head.base_size))) {
    return Applied::kFailed;
  }
  return os::file_flush(file.os.handle) ? Applied::kDone : Applied::kFailed;
}

}  // namespace

ChangeJournal::~ChangeJournal() {
  if (handle != os::kInvalidFile) os::file_close(handle);
}

std::string journal_name(const FmFile& file) { return side_file_name(file, "-journal"); }

namespace {

// Whether journal_name finds a name, without building it: the pool asks at
// every block it writes back.
bool has_journal_name(const FmFile& file) { return file.os.full_name[0] != 0 || file.os.working_name[0] != 0; }

// The journal of an indexed file about to be written, started at the first
// write since the file was whole (its size now is its size then); null for
// a file the journal does not protect.
ChangeJournal* protecting_journal(FmFile& file) {
  IndexedFileState* state = indexed_state_of(file);
  if (state == nullptr || file.block_length == 0) return nullptr;
  ChangeJournal& journal = state->journal;
  if (!journal.started) {
    auto status = os::file_status(file.os.handle);
    journal.unprotected = !status;
    journal.base_size = status ? status->size : 0;
    journal.started = true;
  }
  // A file without a name has no place for a journal beside it.
  if (journal.unprotected || !has_journal_name(file)) return nullptr;
  return &journal;
}

}  // namespace

FmResultCode journal_before_write(FmFile& file, uint64_t offset, uint32_t length) {
  if (length == 0) return kFmOk;
  ChangeJournal* journal = protecting_journal(file);
  if (journal == nullptr || offset >= journal->base_size) return kFmOk;
  uint64_t last = (std::min<uint64_t>(offset + length, journal->base_size) - 1) / file.block_length;
  for (uint64_t number = offset / file.block_length; number <= last; ++number) {
    auto block = static_cast<uint32_t>(number);
    if (saved(*journal, block)) continue;
    if (FmResultCode code = save_block(file, *journal, block); code != kFmOk) return code;
    mark_saved(*journal, block);
  }
  return kFmOk;
}

FmResultCode journal_before_flush(FmFile& file, std::span<const uint32_t> blocks) {
  ChangeJournal* journal = protecting_journal(file);
  if (journal == nullptr) return kFmOk;
  // Written a megabyte at a time, so that a flush of a large pool takes no
  // copy of all it replaces.
  constexpr size_t kPiece = size_t{1} << 20;
  EntryBatch batch;
  for (uint32_t block : blocks) {
    if (uint64_t{block} * file.block_length >= journal->base_size || saved(*journal, block)) continue;
    if (FmResultCode code = open_interval(file, *journal); code != kFmOk) return code;
    if (batch.add(file, *journal, block) != EntryBatch::Added::kDone) return system_failure();
    if (batch.bytes() >= kPiece) {
      if (FmResultCode code = batch.write(*journal); code != kFmOk) return code;
    }
  }
  return batch.write(*journal);
}

namespace {

bool held_alone(const FmFile& file) { return (file.flags & (kFileHeldExclusively | kFileExclusiveOpen)) != 0; }

// The pool's change note: a block the file had when it was last whole,
// given back changed for the first time since, is counted. The first
// change of an interval fixes the journal's base, as its first write would
// (nothing of the file is written in between).
void journal_note_change(FmFile& file, uint32_t number) {
  if (!held_alone(file)) return;
  ChangeJournal* journal = protecting_journal(file);
  if (journal == nullptr || uint64_t{number} * file.block_length >= journal->base_size ||
      has_bit(journal->changed, number)) {
    return;
  }
  set_bit(journal->changed, number);
  ++journal->changed_count;
}

}  // namespace

FmResultCode journal_reserve_room(uint32_t blocks) {
  FmFile& file = *current_file().file;
  if (!held_alone(file)) return kFmOk;
  ChangeJournal* protecting = protecting_journal(file);
  if (protecting == nullptr) return kFmOk;
  ChangeJournal& journal = *protecting;
  IndexedFileState& state = file_state();
  // The header's blocks as well: the CLOSE and the checkpoints write them
  // whether or not a change gave them back.
  uint64_t header_blocks = vxkf::header_block_count(static_cast<uint32_t>(state.descriptors.size()), file.block_length);
  uint64_t needed = kHeadSize + (journal.changed_count + header_blocks + blocks) * (kEntryHead + file.block_length);
  if (needed <= journal.room) return kFmOk;
  if (journal.handle == os::kInvalidFile) {
    // Made empty: a side file without a head holds nothing to put back.
    journal.handle = make_side_file(file);
    if (journal.handle == os::kInvalidFile) return system_failure();
    journal.end = 0;
  }
  // Ahead by a quarter of what it needs (a megabyte at most): a journal
  // that grows reserves seldom, and one of a small session keeps little
  // of the device from the data.
  uint64_t ahead = std::min<uint64_t>(needed / 4, uint64_t{1} << 20);
  return reserve_room_ahead(static_cast<OsHandle>(journal.handle), journal.room, 0, needed, ahead);
}

bool journal_undoes_writes(const FmFile& file) {
  const IndexedFileState* state = indexed_state_of(const_cast<FmFile&>(file));
  if (state == nullptr) return false;
  const ChangeJournal& journal = state->journal;
  return journal.started && !journal.unprotected && has_journal_name(file);
}

void journal_commit(bool keep_side_file) {
  FmFile& file = *current_file().file;
  ChangeJournal& journal = file_state().journal;
  if (!keep_side_file) {
    close_and_delete(file, journal);
  } else if (journal.end != 0) {
    if (make_head_void(journal.handle)) {
      journal.end = 0;
    } else {
      close_and_delete(file, journal);
    }
  }
  journal.started = false;
  journal.unprotected = false;
  journal.saved.clear();
  journal.changed.clear();
  journal.changed_count = 0;
}

bool journal_present() {
  std::string name = journal_name(*current_file().file);
  return file_state().journal.handle == os::kInvalidFile && !name.empty() && side_file_there(name, kMagic);
}

FmResultCode recover_from_journal(bool& repaired) {
  repaired = false;
  if (!journal_present()) return kFmOk;
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  std::string name = journal_name(file);
  os::FileHandle journal = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
  // Gone meanwhile: a live writer finished its change.
  if (journal == os::kInvalidFile) return errno == ENOENT ? kFmOk : system_failure();
  Applied applied = apply(file, journal);
  FmResultCode failure = applied == Applied::kFailed ? system_failure() : kFmOk;
  os::file_close(journal);
  if (applied != Applied::kNotThisFile) {
    drop_all_blocks();
    state.forget_block_knowledge();
    state.header_current = false;
  }
  // A journal not put back whole stays for the next try; the file is not
  // used meanwhile.
  if (applied == Applied::kFailed) return failure;
  delete_or_make_void(name, os::kInvalidFile);
  repaired = applied == Applied::kDone;
  state.journal.started = false;
  return kFmOk;
}

void discard_journal() {
  std::string name = journal_name(*current_file().file);
  if (!name.empty() && side_file_there(name, kMagic)) delete_or_make_void(name, os::kInvalidFile);
}

namespace {
const bool guard_installed = [] {
  set_write_guard(journal_before_write);
  set_flush_guard(journal_before_flush);
  set_torn_write_undone(journal_undoes_writes);
  set_change_note(journal_note_change);
  return true;
}();
}  // namespace

}  // namespace filekeeper::indexed
