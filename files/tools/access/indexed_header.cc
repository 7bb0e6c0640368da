// FU0GETIX: the header of an indexed file, read from the file itself
// before the utility opens it: its attributes are copied into the file
// block and its key entries become the block's key parts. The file is not
// trusted; every field the utility relies on is checked and the walk over
// the key blocks is bounded (key_block_walk.h, shared with the C file API).
#include <cstring>

#include "files/drivers/cfileapi/key_block_walk.h"
#include "files/tools/filetools.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace {

namespace os = platform::os;
namespace keys = indexed_keys;

// The furthest field copy_header takes ends at byte 115, so its fixed offsets all stay inside a
// buffer of this size.
constexpr uint32_t kHeaderBytes = 256;
// KeyPartTaker stores a part's length in one byte, so this limit must not go above 255.
constexpr uint32_t kLongestPart = 254;
constexpr uint8_t kFlagBlockRequest = 0x01;

// These numbers reach the caller in the block's errorNumber, where 0 means success; no entry may
// therefore be 0.
enum HeaderError : uint32_t {
  kNotFound = 5,
  kTooManyFiles = 7,
  kOpenFailed = 0x10604,
  kHeaderUnreadable = 0x10605,
  kNotIndexed = 0x10606,
  kBadRecordLengths = 0x10607,
  kBadRecordForm = 0x10608,
  kBadKeyForm = 0x10609,
  kNoKeyParts = 0x1060A,
  kNoBlockSize = 0x1060B,
  kNoLargeBlockSize = 0x1060C,
  kNoBlockMemory = 0x1060D,
  kBlockUnreadable = 0x1060E,
  kNotKeyBlock = 0x1060F,
  kPartTooLong = 0x10610,
  kEmptyPart = 0x10611,
  kPartOutsideRecord = 0x10612,
  kBadPartFlags = 0x10613,
  kChainEnds = 0x10614,
};

// For the two header fields stored low byte first. The bytes 01 00 00 00 give 1, so
// kFlagBlockRequest is tested in the first byte of the flags.
uint32_t little_endian32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The last error is an errno value here and is translated so that it can be compared with the
// os::kError constants. Call it before any other system call can replace that error.
uint32_t system_error() { return os::windows_error_from_errno(static_cast<int>(os::last_error())); }

// Nothing is checked while copying. When check_header or the key walk refuses the file later, the
// copied values stay in the block.
void copy_header(const uint8_t* h, UtilityFileBlock* f) {
  f->headerWord10 = keys::big_endian16(h + 10);
  f->headerWord12 = keys::big_endian16(h + 12);
  f->headerWord14 = keys::big_endian16(h + 14);
  f->headerMinRecordLength = keys::big_endian16(h + 16);
  f->headerMaxRecordLength = keys::big_endian16(h + 18);
  f->recordForm = h[20];
  f->fillCharacter21 = h[21];
  f->fillCharacter22 = h[22];
  f->headerByte23 = h[23];
  f->headerByte24 = h[24];
  f->keyPartCount = h[25];
  f->blockSize = keys::big_endian16(h + 26);
  f->headerWord28 = keys::big_endian16(h + 28);
  f->largeBlockSize = keys::big_endian16(h + 30);
  f->headerFlags = little_endian32(h + 32);
  f->headerWord40 = keys::big_endian16(h + 40);
  f->blockCount = keys::big_endian32(h + 42);
  f->recordCount = keys::big_endian32(h + 50);
  f->headerWord54 = keys::big_endian16(h + 54);
  f->headerWord56 = little_endian32(h + 56);
  f->headerWord64 = keys::big_endian32(h + 64);
  f->headerWord68 = keys::big_endian32(h + 68);
  f->headerWord72 = keys::big_endian32(h + 72);
  f->headerWord80 = keys::big_endian32(h + 80);
  f->headerWord84 = keys::big_endian32(h + 84);
  f->headerWord92 = keys::big_endian32(h + 92);
  f->headerWord96 = keys::big_endian32(h + 96);
  // Kept as single bytes because OPEN sends the first and the last of them as separate parameters.
  std::memcpy(f->headerBytes104, h + 104, 4);
  f->headerWord108 = keys::big_endian32(h + 108);
  f->headerWord112 = keys::big_endian32(h + 112);
}

// The checks of the copied fields; 0 or the error.
uint32_t check_header(const UtilityFileBlock* f) {
  // A minimum of 0 passes, and so do equal lengths; the maximum must not be 0 because the key
  // parts are measured against it.
  if (f->headerMinRecordLength > f->headerMaxRecordLength || f->headerMaxRecordLength == 0) return kBadRecordLengths;
  if (f->recordForm != 1 && f->recordForm != 2) return kBadRecordForm;
  if (f->headerByte23 != 1 && f->headerByte23 != 2) return kBadKeyForm;
  if (f->keyPartCount == 0) return kNoKeyParts;
  bool requested = (f->headerFlags & kFlagBlockRequest) != 0;
  if (requested && f->largeBlockSize == 0) return kNoLargeBlockSize;
  // Blocks lie and are read by the length of bytes 26-27 in every file the
  // file manager writes; bytes 30-31 only record what the creator asked
  // for (a length, or a number of records per block).
  if (f->blockSize == 0) return kNoBlockSize;
  return 0;
}

// Takes the key entries into the block's key parts.
class KeyPartTaker {
 public:
  explicit KeyPartTaker(UtilityFileBlock* file) : file_(file) {}

  // Returning false ends the walk, and the reason is then read from refused(). Parts taken before
  // the refused one stay in the block.
  bool take(const uint8_t* entry) {
    uint32_t offset = keys::big_endian16(entry);
    uint32_t length = keys::big_endian16(entry + 2);
    uint8_t flags = entry[4];
    // Tested before the length is narrowed to a byte: 300 would otherwise be stored as 44.
    if (length > kLongestPart) return refuse(kPartTooLong);
    if (length == 0) return refuse(kEmptyPart);
    // Both values come from 16-bit fields, so the 32-bit sum cannot wrap. With records of at most
    // 80 bytes, a part of 4 at offset 76 fits and one at offset 77 is refused.
    if (offset + length > file_->headerMaxRecordLength) return refuse(kPartOutsideRecord);
    if (flags & ~(keys::kEntryDuplicates | keys::kEntryMoreParts | keys::kEntryNational)) return refuse(kBadPartFlags);
    UtilityKeyPart& part = file_->keyParts[taken_];
    part.length = static_cast<uint8_t>(length);
    // The file's entry flags and the block's part flags are separate sets of constants, so each
    // bit is translated by itself.
    part.flags = 0;
    if (flags & keys::kEntryDuplicates) part.flags |= kPartDuplicates;
    if (flags & keys::kEntryMoreParts) part.flags |= kPartContinues;
    if (flags & keys::kEntryNational) part.flags |= kPartNational;
    // Low byte first: offset 300 is stored as 44 and 1.
    part.offsetLow = static_cast<uint8_t>(offset);
    part.offsetHigh = static_cast<uint8_t>(offset >> 8);
    // Parts carry the number of their key, counted from 0. A key of two parts followed by a key of
    // one gives 0, 0, 1.
    file_->partKeyNumber[taken_++] = static_cast<uint8_t>(key_);
    if (!(flags & keys::kEntryMoreParts)) {
      // A key counts once, by the flag of its last part, however many of its parts allow
      // duplicates.
      if (flags & keys::kEntryDuplicates) ++duplicate_keys_;
      ++key_;
    }
    return true;
  }
  uint32_t refused() const { return refused_; }
  uint32_t keys() const { return key_; }
  uint32_t duplicate_keys() const { return duplicate_keys_; }

 private:
  bool refuse(uint32_t error) {
    refused_ = error;
    return false;
  }

  UtilityFileBlock* file_;
  uint32_t taken_ = 0;
  uint32_t key_ = 0;
  uint32_t duplicate_keys_ = 0;
  uint32_t refused_ = 0;
};

// The open file and the block buffer, released however the read ends.
class HeaderReading {
 public:
  explicit HeaderReading(UtilityContext* context) : context_(context) {}
  // Only what was really had is given back, so every early return of read_header may leave at any
  // point.
  ~HeaderReading() {
    if (buffer_ != nullptr) FU0MEMO(context_, 3, 0, &buffer_);
    if (handle_ != os::kInvalidFile) os::file_close(handle_);
  }
  uint32_t open(const char* name, uint32_t& system) {
    // Sharing for reading and writing lets the header be read while another holder has the file
    // open for either.
    handle_ = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
    if (handle_ != os::kInvalidFile) return 0;
    system = system_error();
    // A name the system finds invalid is reported like a file that does not exist; the exact
    // number stays in `system`.
    if (system == os::kErrorFileNotFound || system == os::kErrorPathNotFound || system == os::kErrorInvalidName) {
      return kNotFound;
    }
    return system == os::kErrorTooManyOpenFiles ? kTooManyFiles : kOpenFailed;
  }
  // Reads `count` bytes at `offset`, a short read padded with zeros.
  bool read(uint64_t offset, uint8_t* into, uint32_t count) {
    // Reaching the end of the file is no failure. A file of 100 bytes gives 100 header bytes and
    // 156 zeros, so nothing left from an earlier block in the same buffer is taken for data.
    uint32_t done = 0;
    if (!os::file_read_positioned(handle_, offset, into, count, &done)) return false;
    std::memset(into + done, 0, count - done);
    return true;
  }
  uint8_t* buffer(uint32_t bytes) {
    // The pointer is cleared on failure so that the destructor does not release memory that was
    // never had.
    if (FU0MEMO(context_, 2, bytes, &buffer_) != 0) buffer_ = nullptr;
    return static_cast<uint8_t*>(buffer_);
  }

 private:
  UtilityContext* context_;
  os::FileHandle handle_ = os::kInvalidFile;
  void* buffer_ = nullptr;
};

uint32_t walk_error(keys::KeyWalkEnd end, const KeyPartTaker& taker) {
  switch (end) {
    case keys::KeyWalkEnd::kDone: return 0;
    case keys::KeyWalkEnd::kNotKeyBlock: return kNotKeyBlock;
    case keys::KeyWalkEnd::kEntryRefused: return taker.refused();
    case keys::KeyWalkEnd::kChainEnds:
    case keys::KeyWalkEnd::kBlockTooShort: return kChainEnds;
    default: return kBlockUnreadable;
  }
}

uint32_t read_header(UtilityContext* context, UtilityFileBlock* file) {
  HeaderReading reading(context);
  // The name field may be filled to its last byte, so the copy has one byte more for the
  // terminator.
  char name[sizeof file->fileName + 1];
  std::memcpy(name, file->fileName, sizeof file->fileName);
  name[sizeof file->fileName] = '\0';
  if (uint32_t error = reading.open(name, file->systemError); error != 0) return error;
  uint8_t header[kHeaderBytes];
  if (!reading.read(0, header, kHeaderBytes)) {
    // Taken before `reading` closes the file on return, which could change the last error.
    file->systemError = system_error();
    return kHeaderUnreadable;
  }
  // Tested before copy_header, so a file of another kind leaves the block's header fields as they
  // were.
  if (header[1] != 1 || std::memcmp(header + 6, "VXKF", 4) != 0) return kNotIndexed;
  copy_header(header, file);
  if (uint32_t error = check_header(file); error != 0) return error;
  uint8_t* data = reading.buffer(file->blockSize);
  if (data == nullptr) return kNoBlockMemory;
  KeyPartTaker taker(file);
  // The number is widened before multiplying, so offsets beyond 4 GB do not wrap. With blocks of
  // 1024 bytes, block 3 is read at 3072.
  auto read_block = [&](uint32_t number, uint8_t* into) {
    return reading.read(uint64_t{number} * file->blockSize, into, file->blockSize);
  };
  auto take_entry = [&](const uint8_t* entry) { return taker.take(entry); };
  keys::KeyWalkEnd end =
      keys::walk_key_blocks({file->blockSize, file->blockCount, file->keyPartCount}, data, read_block, take_entry);
  if (uint32_t error = walk_error(end, taker); error != 0) return error;
  // Set only after the whole walk succeeded. FU0FLOPN takes a nonzero keyCount as the sign that
  // the block's own key parts are to be used.
  file->keyCount = taker.keys();
  file->duplicateKeyCount = taker.duplicate_keys();
  file->maxRecordLength = file->headerMaxRecordLength;
  file->minRecordLength = file->headerMinRecordLength;
  // Lengths 20 and 80 give 1, 80 and 80 give 0; open_flags reads this value.
  file->variableRecords = file->headerMinRecordLength != file->headerMaxRecordLength ? 1 : 0;
  return 0;
}

}  // namespace

// errorNumber is overwritten on every call, with 0 on success.
int32_t FU0GETIX(UtilityContext* context, UtilityFileBlock* file) {
  file->errorNumber = read_header(context, file);
  return file->errorNumber == 0 ? 0 : -1;
}
