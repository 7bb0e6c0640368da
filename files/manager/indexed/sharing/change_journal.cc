// The change journal of indexed files (change_journal.h).
#include "files/manager/indexed/sharing/change_journal.h"

#include <algorithm>
#include <cerrno>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/shared_files.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper::indexed {
namespace {

namespace os = platform::os;

constexpr uint8_t kMagic[4] = {'V', 'X', 'K', 'J'};
// Version 1 (40-byte head, no interval number) is still read: a process of
// an earlier build may have left one.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kFirstVersionHeadSize = 40;
constexpr uint32_t kHeadSize = 48;
constexpr uint32_t kEntryHead = 12;

void put_le64(uint8_t* p, uint64_t v) {
  put_le32(p, static_cast<uint32_t>(v));
  put_le32(p + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t get_le64(const uint8_t* p) { return uint64_t{get_le32(p + 4)} << 32 | get_le32(p); }

// FNV-1a: it only has to tell bytes the kill cut short from whole ones.
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

uint32_t checksum(const uint8_t* bytes, size_t length, uint32_t hash = kHashBasis) {
  for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * kHashPrime;
  return hash;
}

// The checksum an entry's starts from: an entry of an earlier interval
// left beyond the end of a reused side file does not check with the
// interval's number in it.
uint32_t entry_basis(uint64_t interval) {
  uint8_t bytes[8];
  put_le64(bytes, interval);
  return checksum(bytes, 8);
}

// An entry's checksum covers its number, its length and its bytes.
uint32_t entry_checksum(const uint8_t* entry, const uint8_t* bytes, uint32_t length, uint32_t basis) {
  return checksum(bytes, length, checksum(entry, 8, basis));
}

void seal_entry(uint8_t* entry, uint32_t basis) {
  put_le32(entry + 8, entry_checksum(entry, entry + kEntryHead, get_le32(entry + 4), basis));
}

// Seals the entries of `entries` that begin at `starts`. Each byte of a
// checksum waits for the multiply of the byte before, so one entry at a
// time leaves the multiplier idle most cycles: entries of the same length
// are summed eight side by side, with the values one at a time gives.
void seal_entries(uint8_t* entries, std::span<const size_t> starts, uint32_t basis) {
  constexpr size_t kLanes = 8;
  size_t first = 0;
  for (; first + kLanes <= starts.size(); first += kLanes) {
    uint8_t* lane[kLanes];
    uint32_t length = get_le32(entries + starts[first] + 4);
    bool same_length = true;
    for (size_t k = 0; k < kLanes; ++k) {
      lane[k] = entries + starts[first + k];
      same_length = same_length && get_le32(lane[k] + 4) == length;
    }
    if (!same_length) {
      for (uint8_t* entry : lane) seal_entry(entry, basis);
      continue;
    }
    uint32_t hash[kLanes];
    for (size_t k = 0; k < kLanes; ++k) hash[k] = checksum(lane[k], 8, basis);
    for (uint32_t i = kEntryHead; i < kEntryHead + length; ++i) {
#pragma GCC unroll 8
      for (size_t k = 0; k < kLanes; ++k) hash[k] = (hash[k] ^ lane[k][i]) * kHashPrime;
    }
    for (size_t k = 0; k < kLanes; ++k) put_le32(lane[k] + 8, hash[k]);
  }
  for (; first < starts.size(); ++first) seal_entry(entries + starts[first], basis);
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
  uint32_t size = kHeadSize;
  uint32_t basis = kHashBasis;  // where the checksums of its entries start
};

void encode_head(const Head& head, uint8_t* p) {
  std::fill(p, p + kHeadSize, 0);
  std::copy(kMagic, kMagic + 4, p);
  put_le32(p + 4, kVersion);
  put_le32(p + 8, head.block_length);
  put_le64(p + 12, head.base_size);
  put_le64(p + 20, head.identity.device);
  put_le64(p + 28, head.identity.inode);
  put_le64(p + 36, head.interval);
  put_le32(p + 44, checksum(p, 44));
}

// `p` holds the side file's first `length` bytes (up to kHeadSize).
bool decode_head(const uint8_t* p, uint32_t length, Head& head) {
  if (length < kFirstVersionHeadSize || !std::equal(kMagic, kMagic + 4, p)) return false;
  uint32_t version = get_le32(p + 4);
  if (version == 1) {
    if (get_le32(p + 36) != checksum(p, 36)) return false;
    head.interval = 0;
    head.size = kFirstVersionHeadSize;
    head.basis = kHashBasis;
  } else if (version == kVersion) {
    if (length < kHeadSize || get_le32(p + 44) != checksum(p, 44)) return false;
    head.interval = get_le64(p + 36);
    head.size = kHeadSize;
    head.basis = entry_basis(head.interval);
  } else {
    return false;
  }
  head.block_length = get_le32(p + 8);
  head.base_size = get_le64(p + 12);
  head.identity = {get_le64(p + 20), get_le64(p + 28)};
  return head.block_length != 0;
}

// A failure of the side file is answered as a failed write of the data file.
FmResultCode system_failure() { return system_error_code(os::windows_error_from_errno(errno)); }

void close_and_delete(const FmFile& file, ChangeJournal& journal) {
  if (journal.handle == os::kInvalidFile) return;
  os::file_close(journal.handle);
  journal.handle = os::kInvalidFile;
  journal.end = 0;
  os::file_delete(journal_name(file));
}

// Starts the journal of an interval: the head, with the data file's size
// when it was last whole, goes at the start of the side file, which is
// made first unless an earlier interval left it (emptied) for reuse. Its
// pages are then written over instead of allocated anew: entries of the
// earlier interval beyond the new end do not check under the new head.
FmResultCode begin_interval(FmFile& file, ChangeJournal& journal) {
  bool made = journal.handle == os::kInvalidFile;
  if (made) {
    journal.handle =
        os::file_open(journal_name(file), os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kCreateAlways);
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

// Appends the entry of block `number`, its bytes as they are on disk, to
// `entries`, unsealed (seal_entry). The bytes come from the file's view
// where it has them (the same pages a read call answers from), else from a
// read.
FmResultCode add_entry(FmFile& file, const ChangeJournal& journal, uint32_t number, std::vector<uint8_t>& entries) {
  uint64_t offset = uint64_t{number} * file.block_length;
  auto length = static_cast<uint32_t>(std::min<uint64_t>(file.block_length, journal.base_size - offset));
  size_t at = entries.size();
  entries.resize(at + kEntryHead + length);
  uint8_t* entry = entries.data() + at;
  uint32_t done = length;
  if (!read_from_view(file.os, offset, entry + kEntryHead, length) &&
      !os::file_read_positioned(file.os.handle, offset, entry + kEntryHead, length, &done)) {
    entries.resize(at);
    return system_failure();
  }
  entries.resize(at + kEntryHead + done);
  put_le32(entry, number);
  put_le32(entry + 4, done);
  return kFmOk;
}

// The journal of the interval, its head written (begin_interval).
FmResultCode open_interval(FmFile& file, ChangeJournal& journal) {
  return journal.end != 0 ? kFmOk : begin_interval(file, journal);
}

// Writes `entries` at the side file's end.
FmResultCode append_entries(ChangeJournal& journal, const std::vector<uint8_t>& entries) {
  uint32_t done = 0;
  if (!os::file_write_positioned(journal.handle, journal.end, entries.data(), static_cast<uint32_t>(entries.size()),
                                 &done) ||
      done != entries.size()) {
    return system_failure();
  }
  journal.end += entries.size();
  return kFmOk;
}

// Copies block `number` as it is on disk into the side file.
FmResultCode save_block(FmFile& file, ChangeJournal& journal, uint32_t number) {
  // Not kept from call to call: the library's end, after static storage
  // went, may still flush.
  std::vector<uint8_t> entry;
  entry.reserve(kEntryHead + file.block_length);
  if (FmResultCode code = open_interval(file, journal); code != kFmOk) return code;
  if (FmResultCode code = add_entry(file, journal, number, entry); code != kFmOk) return code;
  seal_entry(entry.data(), journal.basis);
  return append_entries(journal, entry);
}

bool saved(const ChangeJournal& journal, uint32_t number) {
  size_t word = number / 64;
  return word < journal.saved.size() && (journal.saved[word] >> (number % 64) & 1) != 0;
}

void mark_saved(ChangeJournal& journal, uint32_t number) {
  size_t word = number / 64;
  if (word >= journal.saved.size()) journal.saved.resize(word + 1, 0);
  journal.saved[word] |= uint64_t{1} << (number % 64);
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
    if (entry_checksum(entry, bytes.data(), length, head.basis) != get_le32(entry + 8)) break;
    if (!os::file_write_at(file.os.handle, uint64_t{number} * head.block_length, bytes.data(), length)) {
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

std::string journal_name(const FmFile& file) {
  const char* name = file.os.full_name[0] != 0 ? file.os.full_name.data() : file.os.working_name.data();
  return name[0] != 0 ? std::string(name) + "-journal" : std::string();
}

namespace {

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
  if (journal.unprotected || journal_name(file).empty()) return nullptr;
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
  std::vector<uint8_t> entries;
  std::vector<uint32_t> taken;
  std::vector<size_t> starts;
  auto append = [&] {
    if (entries.empty()) return kFmOk;
    if (FmResultCode code = open_interval(file, *journal); code != kFmOk) return code;
    seal_entries(entries.data(), starts, journal->basis);
    if (FmResultCode code = append_entries(*journal, entries); code != kFmOk) return code;
    for (uint32_t block : taken) mark_saved(*journal, block);
    entries.clear();
    taken.clear();
    starts.clear();
    return kFmOk;
  };
  for (uint32_t block : blocks) {
    if (uint64_t{block} * file.block_length >= journal->base_size || saved(*journal, block)) continue;
    starts.push_back(entries.size());
    if (FmResultCode code = add_entry(file, *journal, block, entries); code != kFmOk) return code;
    taken.push_back(block);
    if (entries.size() >= kPiece) {
      if (FmResultCode code = append(); code != kFmOk) return code;
    }
  }
  return append();
}

bool journal_undoes_writes(const FmFile& file) {
  const IndexedFileState* state = indexed_state_of(const_cast<FmFile&>(file));
  if (state == nullptr) return false;
  const ChangeJournal& journal = state->journal;
  bool named = file.os.full_name[0] != 0 || file.os.working_name[0] != 0;  // as journal_name finds a name
  return journal.started && !journal.unprotected && named;
}

void journal_commit(bool keep_side_file) {
  FmFile& file = *current_file().file;
  ChangeJournal& journal = file_state().journal;
  if (!keep_side_file) {
    close_and_delete(file, journal);
  } else if (journal.end != 0) {
    // A head that does not check: the side file then holds nothing to put
    // back, whatever lies beyond it.
    const uint8_t nothing[kHeadSize] = {};
    if (os::file_write_at(journal.handle, 0, nothing, kHeadSize)) {
      journal.end = 0;
    } else {
      close_and_delete(file, journal);
    }
  }
  journal.started = false;
  journal.unprotected = false;
  journal.saved.clear();
}

bool journal_present() {
  std::string name = journal_name(*current_file().file);
  return file_state().journal.handle == os::kInvalidFile && !name.empty() && os::file_status(name).has_value();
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
    state.remembered_slots.forget();
    state.encoder_form.clear();
    state.chain_head_end = {};
    state.header_current = false;
  }
  // A journal not put back whole stays for the next try; the file is not
  // used meanwhile.
  if (applied == Applied::kFailed) return failure;
  os::file_delete(name);
  repaired = applied == Applied::kDone;
  state.journal.started = false;
  return kFmOk;
}

void discard_journal() {
  std::string name = journal_name(*current_file().file);
  if (!name.empty() && os::file_status(name)) os::file_delete(name);
}

namespace {
const bool guard_installed = [] {
  set_write_guard(journal_before_write);
  set_flush_guard(journal_before_flush);
  set_torn_write_undone(journal_undoes_writes);
  return true;
}();
}  // namespace

}  // namespace filekeeper::indexed
