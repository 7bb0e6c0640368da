// FU1RCOV: an indexed file whose index or header was damaged rebuilt from
// its data blocks. Every record found in a data block is written by key
// into a new indexed file with the damaged file's attributes, so every
// index is built afresh; records that cannot be placed go to an optional
// record sequential file. The new file is made beside the damaged one and
// renamed over it only at a clean end, so a run that fails or is killed
// leaves the damaged file whole (with its damage mark set) and a run that
// ends leaves the whole rebuilt file.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/tools/recovery/rebuilt_file.h"
#include "files/tools/recovery/record_salvage.h"
#include "files/tools/recovery/recovery_run.h"
#include "files/tools/services/services.h"

namespace filetools::recovery {
namespace {

namespace os = platform::os;

constexpr Code kNoTemporaryFile = static_cast<Code>(11);
constexpr int32_t kRecoveredText = 312;
constexpr int32_t kNotRecoveredText = 313;
constexpr int32_t kNothingRecoveredText = 338;
constexpr uint32_t kRecordCountOffset = 50;

uint32_t big_endian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// FU0GETIX's refusal of the header or key entries as a recovery code.
Code header_code(uint32_t error) {
  switch (error) {
    case 5:
    case 7:
    case 0x10604: return kOpenDamaged;
    case 0x10605: return kHeaderUnreadable;
    case 0x10606: return kNotIndexed;
    case 0x1060D: return kNoBufferMemory;
    default: return kBadHeader;
  }
}

// The sequential file's name: usable and not there yet.
Code check_sequential(const char* name) {
  if (std::strpbrk(name, "?*") != nullptr || *name == '\0' || std::strlen(name) > kLongestName) {
    return kBadSequentialName;
  }
  errno = 0;
  if (os::file_status(name)) return kSequentialExists;
  if (errno == ENOENT) return kNoFailure;
  if (errno == ENAMETOOLONG || errno == ENOTDIR || errno == EINVAL) return kBadSequentialName;
  return kSequentialCheck;
}

// A text of the caption library with its "%d" replaced by a number.
std::string count_text(int32_t caption, uint32_t count) {
  std::string text = caption_text(caption);
  std::string digits = std::to_string(count);
  size_t at = text.find("%d");
  if (at == std::string::npos) return text.empty() ? digits : text;
  return text.replace(at, 2, digits);
}

class Recovery {
 public:
  Recovery(UtilityContext* context, RunReport& report, const char* damaged, const char* sequential)
      : context_(context), report_(report), damaged_(damaged), sequential_name_(sequential) {}

  int32_t run();

 private:
  bool prepare();
  void put_back_journal();
  void rebuild();
  bool read_header_and_keys();
  void scan();
  void salvage_block(std::span<const uint8_t> block, uint32_t read);
  void put_unrecoverable(std::vector<uint8_t>& record);
  void list_cut_record(const DataEntries& entries, std::vector<uint8_t>& record);
  void finish();
  void fail(Code code) {
    report_.fail(code);
    fatal_ = fatal_ || code != kNoFailure;
  }

  UtilityContext* context_;
  RunReport& report_;
  DamagedFile damaged_;
  const char* sequential_name_;
  std::unique_ptr<platform::os::FileReplacement> replacement_;
  std::unique_ptr<NewFile> rebuilt_;
  std::unique_ptr<NewFile> sequential_;
  UtilityFileBlock header_block_{};
  uint8_t header_[DamagedFile::kHeaderBytes] = {};
  bool header_read_ = false;
  bool rebuild_ended_ = false;
  bool fatal_ = false;
  bool session_ = false;
  RecordLayout layout_;
};

bool Recovery::prepare() {
  if (Code code = damaged_.check(kStatusQuery); code != kNoFailure) {
    fail(code);
    return false;
  }
  if (sequential_name_ != nullptr) {
    if (Code code = check_sequential(sequential_name_); code != kNoFailure) {
      fail(code);
      return false;
    }
  }
  replacement_ = ReplacementOf(damaged_.name());
  if (replacement_ == nullptr) {
    fail(kNoTemporaryFile);
    return false;
  }
  rebuilt_ = std::make_unique<NewFile>(context_, replacement_->fresh_name());
  rebuilt_->made();
  if (FU0FLENV(context_, 0) != 0) {
    fail(context_->client == nullptr ? kNoClient : kSessionRefused);
    return false;
  }
  session_ = true;
  put_back_journal();
  return true;
}

// A writer that died in the middle of a change left the blocks it wrote
// over in a journal beside the file; the file manager puts them back at
// the file's first OPEN in a process. The data blocks are read only after
// that, so a record the dead change had moved is found where it was.
void Recovery::put_back_journal() {
  std::optional<os::FileStatus> journal = os::file_status(damaged_.name() + "-journal");
  if (!journal) return;
  UtilityFileBlock file{};
  std::memcpy(file.fileName, damaged_.name().data(), damaged_.name().size());
  file.fileNameLength = static_cast<int16_t>(damaged_.name().size());
  if (FU0GETIX(context_, &file) != 0) return;
  file.organization = kFileIndexed;
  file.openMode = kOpenInput | kOpenShared;
  if (FU0FLOPN(context_, &file) == 0) FU0FLCLS(context_, &file);
}

bool Recovery::read_header_and_keys() {
  if (Code code = damaged_.take(header_); code != kNoFailure) {
    fail(code);
    return false;
  }
  header_read_ = true;
  uint8_t marked[DamagedFile::kHeaderBytes];
  std::memcpy(marked, header_, sizeof marked);
  marked[kFlagsByte] |= kDamageMark;
  if (Code code = damaged_.write_header(marked); code != kNoFailure) {
    fail(code);
    return false;
  }
  // The attributes and key parts as the utility reads every indexed
  // header: every field checked, the key-block chain bounded.
  std::memcpy(header_block_.fileName, damaged_.name().data(), damaged_.name().size());
  header_block_.fileNameLength = static_cast<int16_t>(damaged_.name().size());
  if (FU0GETIX(context_, &header_block_) != 0) {
    fail(header_code(header_block_.errorNumber));
    return false;
  }
  layout_.minimum = header_block_.headerMinRecordLength;
  layout_.maximum = header_block_.headerMaxRecordLength;
  layout_.compressed = header_block_.recordForm == 2;
  layout_.fill1 = header_block_.fillCharacter21;
  layout_.fill2 = header_block_.fillCharacter22;
  layout_.duplicate_keys = header_block_.duplicateKeyCount;
  return true;
}

void Recovery::rebuild() {
  if (!read_header_and_keys()) return;
  Code code = rebuilt_->open_indexed(header_block_);
  if (code == kNoFailure && sequential_name_ != nullptr) {
    sequential_ = std::make_unique<NewFile>(context_, sequential_name_);
    code = sequential_->open_sequential(layout_.maximum, layout_.minimum != layout_.maximum);
  }
  fail(code);
  if (!fatal_) scan();
  Code closed = rebuilt_->close(report_);
  Code sequential_closed = sequential_ ? sequential_->close(report_) : kNoFailure;
  fatal_ = fatal_ || closed != kNoFailure || sequential_closed != kNoFailure;
  rebuild_ended_ = !fatal_;
}

// Every block from 1 on, up to the header's block count but never past the
// end of the file: a damaged count must not walk empty blocks.
void Recovery::scan() {
  uint32_t block_length = header_block_.blockSize;
  std::optional<os::FileStatus> status = os::file_status(damaged_.handle());
  if (!status) {
    fail(kBlockPosition);
    return;
  }
  uint64_t in_file = (status->size + block_length - 1) / block_length;
  uint64_t blocks = std::min<uint64_t>(header_block_.blockCount, in_file);
  std::vector<uint8_t> block(block_length);
  bool data_found = false;
  for (uint64_t number = 1; number < blocks && !fatal_; ++number) {
    uint32_t done = 0;
    if (!os::file_read_positioned(damaged_.handle(), number * block_length, block.data(), block_length, &done)) {
      fail(kBlockRead);
      return;
    }
    std::memset(block.data() + done, 0, block_length - done);
    if (!IsDataBlock(block)) continue;
    data_found = true;
    salvage_block(block, done);
  }
  if (!data_found && !fatal_ && big_endian32(header_ + kRecordCountOffset) != 0) fail(kNoDataBlock);
}

// `read` bytes of the block came from the file; the rest is the padding of
// a short read at the file's end.
void Recovery::salvage_block(std::span<const uint8_t> block, uint32_t read) {
  DataEntries entries(block, layout_.duplicate_keys, read);
  std::span<const uint8_t> stored;
  std::vector<uint8_t> record;
  while (!fatal_ && entries.next(stored)) {
    uint32_t length = 0;
    Verdict verdict = SalvageRecord(stored, layout_, record, length);
    if (verdict != Verdict::kRecovered) {
      // The entries after an unrecoverable record are not trusted.
      put_unrecoverable(record);
      return;
    }
    bool duplicate = false;
    if (Code code = rebuilt_->write(record.data(), length, duplicate); code != kNoFailure) {
      fail(code);
      return;
    }
    // A record whose key another one already took is kept aside.
    if (duplicate && sequential_) put_unrecoverable(record);
  }
  if (!fatal_) list_cut_record(entries, record);
}

// A record the file's end cut is not recovered: rebuilt with zeros (or a
// shorter expansion) in place of its lost bytes it would be a record never
// written. It counts among the records not recovered, and the bytes before
// the end go to the sequential file, when one is named, as any
// unrecoverable record does. Without one there is nothing to keep of it.
void Recovery::list_cut_record(const DataEntries& entries, std::vector<uint8_t>& record) {
  std::span<const uint8_t> before_end;
  if (!sequential_ || !entries.cut(before_end) || before_end.empty()) return;
  uint32_t length = 0;
  SalvageRecord(before_end, layout_, record, length);
  put_unrecoverable(record);
}

// An unrecoverable record goes to the sequential file with the maximum
// length (cut or padded with zero bytes). Without one it cannot be kept:
// the file manager would refuse its length, which ends the run with the
// damaged file left as it was.
void Recovery::put_unrecoverable(std::vector<uint8_t>& record) {
  if (!sequential_) {
    fail(kRebuiltWrite);
    return;
  }
  bool duplicate = false;
  fail(sequential_->write(record.data(), layout_.maximum, duplicate));
}

void Recovery::finish() {
  uint32_t counted = header_read_ ? big_endian32(header_ + kRecordCountOffset) : 0;
  uint32_t recovered = rebuilt_ ? rebuilt_->written() : 0;
  if (sequential_ && (fatal_ || sequential_->written() == 0) && sequential_->remove() != 0) fail(kDeleteSequential);
  bool replace = rebuild_ended_ && !fatal_ && (recovered > 0 || counted == 0);
  if (replace && replacement_->commit() != 0) {
    fail(kReplace);
    replace = false;
  }
  if (!replace && rebuilt_ && rebuilt_->remove() != 0) fail(kDeleteTemporary);
  damaged_.release(report_);
  if (header_read_ && !fatal_) {
    if (recovered == 0 && !report_.failed() && counted != 0) {
      report_.inform(caption_text(kNothingRecoveredText) + "\n");
    } else if (recovered > 0 || counted == 0) {
      report_.inform(count_text(kRecoveredText, recovered) + "\n");
      if (recovered < counted) report_.inform(count_text(kNotRecoveredText, counted - recovered) + "\n");
    }
  }
}

int32_t Recovery::run() {
  if (prepare()) rebuild();
  finish();
  int32_t result = report_.failed() ? report_.result() : 0;
  if (!report_.failed() && header_read_ && rebuilt_->written() < big_endian32(header_ + kRecordCountOffset)) {
    result = 1;
  }
  if (session_ && FU0FLENV(context_, 1) != 0) report_.fail(kSessionEnd);
  return result;
}

}  // namespace
}  // namespace filetools::recovery

int32_t FU1RCOV(int32_t count, char** arguments) {
  using namespace filetools::recovery;
  return RunRecoveryCommand(count, arguments, 3, [](UtilityContext* context, RunReport& report, char** names) {
    Recovery recovery(context, report, names[1], names[2]);
    return recovery.run();
  });
}
