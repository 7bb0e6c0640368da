// The key definitions of an indexed file opened without a key description,
// read from the file's header block and key blocks directly, without the
// file manager. The file is not trusted: every length, flag and block link
// is checked, the walk visits no more blocks than the header counts, and
// anything wrong is error 105.
#include <cstring>
#include <string>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/key_block_walk.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace cfileapi {
namespace {

namespace os = platform::os;

using indexed_keys::big_endian16;
using indexed_keys::big_endian32;
using indexed_keys::kEntryDuplicates;
using indexed_keys::kEntryMoreParts;
using indexed_keys::kEntryNational;

constexpr uint32_t kHeaderBytes = 256;
constexpr uint8_t kPlaceOpen = 208;
constexpr uint8_t kPlaceSeekHeader = 209;
constexpr uint8_t kPlaceReadHeader = 210;
constexpr uint8_t kPlaceSeekBlock = 211;
constexpr uint8_t kPlaceReadBlock = 212;

uint32_t system_error() { return os::windows_error_from_errno(static_cast<int>(os::last_error())); }

int32_t damaged() { return refuse(COBFA_ERR_BAD_FILE, 90); }

// The fields of block 0 the walk needs, checked.
struct HeaderFields {
  uint32_t min_record;
  uint32_t max_record;
  uint32_t entries;
  uint32_t block_length;
  uint32_t block_count;
};

bool read_header_fields(const uint8_t* h, HeaderFields& f) {
  f.min_record = big_endian16(h + 16);
  f.max_record = big_endian16(h + 18);
  f.entries = h[25];
  // The file manager places blocks by the length in bytes 26-27; bytes 30-31
  // hold what a creator asked for (bytes, or records per block), which the
  // file manager may have rounded up.
  f.block_length = big_endian16(h + 26);
  f.block_count = big_endian32(h + 42);
  return h[1] == 1 && std::memcmp(h + 6, "VXKF", 4) == 0 && f.min_record <= f.max_record && f.max_record >= 1 &&
         f.max_record <= kLongestRecord && (h[20] == 1 || h[20] == 2) && (h[23] == 1 || h[23] == 2) && f.entries != 0 &&
         f.block_length >= kHeaderBytes;
}

// Takes the key entries into the block's key tables.
class KeyEntryTaker {
 public:
  KeyEntryTaker(CfaFileBlock* block, const HeaderFields& fields) : block_(block), fields_(fields) {}

  // Entries that end without closing their key leave it unfinished.
  bool finish() {
    block_->parts = taken_;
    block_->keys = keys_;
    return key_parts_ == 0 && keys_ != 0;
  }

  bool take(const uint8_t* entry) {
    uint32_t offset = big_endian16(entry);
    uint32_t length = big_endian16(entry + 2);
    uint8_t flags = entry[4];
    uint8_t allowed = block_->key_part_form == kTypedParts ? 0x07 : 0x03;
    if (length < 1 || length > 254 || offset + length > fields_.max_record || (flags & ~allowed) != 0) return false;
    if ((flags & kEntryNational) && length % 2 != 0) return false;
    uint8_t part_flags = 0;
    if (flags & kEntryDuplicates) part_flags |= kPartDuplicates;
    if (flags & kEntryMoreParts) part_flags |= kPartContinues;
    if (flags & kEntryNational) part_flags |= kPartNational;
    uint8_t* open = block_->open_parts[taken_];
    open[0] = static_cast<uint8_t>(length);
    open[1] = part_flags;
    open[2] = static_cast<uint8_t>(offset);
    open[3] = static_cast<uint8_t>(offset >> 8);
    uint8_t* record = block_->part_records[taken_];
    record[0] = open[2];
    record[1] = open[3];
    record[2] = open[0];
    key_length_ += length;
    ++key_parts_;
    ++taken_;
    if (flags & kEntryMoreParts) return true;
    if (key_length_ > 254) return false;
    KeyTableEntry& key = block_->key_table[keys_++];
    key.duplicates = (flags & kEntryDuplicates) ? 2 : 1;
    key.parts = static_cast<uint8_t>(key_parts_);
    key.first_part = static_cast<uint8_t>(taken_ - key_parts_);
    key.length = static_cast<uint8_t>(key_length_);
    key_parts_ = key_length_ = 0;
    return true;
  }

 private:
  CfaFileBlock* block_;
  const HeaderFields& fields_;
  uint32_t taken_ = 0;
  uint32_t keys_ = 0;
  uint32_t key_parts_ = 0;
  uint32_t key_length_ = 0;
};

// The open file and the block buffer of one header read, released however
// the read ends.
class HeaderFile {
 public:
  ~HeaderFile() {
    registry_free(buffer_);
    if (handle_ != os::kInvalidFile) os::file_close(handle_);
  }
  int32_t open(const char* name) {
    handle_ = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
    if (handle_ != os::kInvalidFile) return 0;
    uint32_t error = system_error();
    int status = error == os::kErrorFileNotFound || error == os::kErrorPathNotFound ? 35 : 90;
    int32_t number = error == os::kErrorTooManyOpenFiles ? COBFA_ERR_TOO_MANY : COBFA_ERR_FILE;
    return fail_at(kPlaceOpen, error, number, status, true);
  }
  // Reads `count` bytes at `offset`; a short read is padded with zeros and
  // `done` says how many came from the file.
  int32_t read(uint64_t offset, uint8_t* into, uint32_t count, uint8_t seek_place, uint8_t read_place, uint32_t& done) {
    if (!os::file_seek(handle_, static_cast<int64_t>(offset), os::SeekFrom::kStart, nullptr)) {
      return fail_at(seek_place, system_error(), COBFA_ERR_INTERNAL, 90, true);
    }
    done = 0;
    if (!os::file_read(handle_, into, count, &done)) {
      return fail_at(read_place, system_error(), COBFA_ERR_INTERNAL, 90, true);
    }
    std::memset(into + done, 0, count - done);
    return 0;
  }
  uint8_t* buffer(uint32_t bytes) {
    buffer_ = static_cast<uint8_t*>(registry_allocate(bytes));
    return buffer_;
  }

 private:
  os::FileHandle handle_ = os::kInvalidFile;
  uint8_t* buffer_ = nullptr;
};

}  // namespace

int32_t cfa_read_index_header(CfaFileBlock* block, const char* name) {
  HeaderFile file;
  if (file.open(name) != 0) return -1;
  uint8_t header[kHeaderBytes];
  uint32_t done = 0;
  if (file.read(0, header, kHeaderBytes, kPlaceSeekHeader, kPlaceReadHeader, done) != 0) return -1;
  HeaderFields fields{};
  if (done < kHeaderBytes || !read_header_fields(header, fields)) return damaged();
  uint8_t* data = file.buffer(fields.block_length);
  if (data == nullptr) return refuse(COBFA_ERR_NO_MEMORY, 90);
  KeyEntryTaker taker(block, fields);
  auto read_block = [&](uint32_t number, uint8_t* into) {
    return file.read(uint64_t{number} * fields.block_length, into, fields.block_length, kPlaceSeekBlock,
                     kPlaceReadBlock, done) == 0;
  };
  auto take_entry = [&](const uint8_t* entry) { return taker.take(entry); };
  indexed_keys::KeyWalkEnd end = indexed_keys::walk_key_blocks(
      {fields.block_length, fields.block_count, fields.entries}, data, read_block, take_entry);
  if (end == indexed_keys::KeyWalkEnd::kReadFailed) return -1;
  if (end != indexed_keys::KeyWalkEnd::kDone || !taker.finish()) return damaged();
  block->record_length = fields.max_record;
  block->record_format = fields.min_record == fields.max_record ? kFixed : kVariable;
  return 0;
}

}  // namespace cfileapi
