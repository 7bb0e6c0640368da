// The redo record of a relative file (redo_record.h).
#include "files/manager/relative/redo_record.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/sharing/journal_checksum.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file.h"
#include "platform/os/memory/reserved_range.h"

namespace filekeeper::relative {
namespace {

namespace os = platform::os;
using indexed::crc32c_update;
using indexed::crc32c_value;
using indexed::kCrc32cStart;

constexpr std::string_view kMagic = "VXKR";
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeadSize = 48;
constexpr uint32_t kChecked = 44;  // the head's bytes before its checksum
// A change stores one slot's bytes at most.
constexpr uint32_t kLongestChange = kLongestRecord + kSlotHeader;

struct Head {
  os::FileIdentity identity{};
  uint64_t offset = 0;
  uint32_t length = 0;
  uint64_t number = 0;
};

uint32_t record_checksum(const uint8_t* head, std::span<const uint8_t> bytes) {
  return crc32c_value(crc32c_update(crc32c_update(kCrc32cStart, head, kChecked), bytes.data(), bytes.size()));
}

void encode_head(const Head& head, uint8_t* p) {
  std::copy(kMagic.begin(), kMagic.end(), p);
  put_le32(p + 4, kVersion);
  put_le64(p + 8, head.identity.device);
  put_le64(p + 16, head.identity.inode);
  put_le64(p + 24, head.offset);
  put_le32(p + 32, head.length);
  put_le64(p + 36, head.number);
}

bool decode_head(const uint8_t* p, Head& head) {
  if (!std::equal(kMagic.begin(), kMagic.end(), p) || get_le32(p + 4) != kVersion) return false;
  head.identity = {get_le64(p + 8), get_le64(p + 16)};
  head.offset = get_le64(p + 24);
  head.length = get_le32(p + 32);
  head.number = get_le64(p + 36);
  return head.length != 0 && head.length <= kLongestChange;
}

void close_side_file(RelativeFile& state) {
  if (!state.redo_open) return;
  os::file_close(state.redo_handle);
  state.redo_open = false;
}

// The side file of the session, open; it is made at the first record and
// then kept, without a look at its name for each change: while this
// process holds the file alone no other OPEN replays and deletes it (one
// deleted all the same leaves the later changes without a record, as
// before there was one).
bool side_file_ready(const std::string& name, RelativeFile& state) {
  if (state.redo_open) return true;
  // A file of the user's own under the name: the change goes without.
  if (!side_file_is_ours(name, kMagic)) return false;
  os::FileHandle handle = os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kCreateAlways);
  if (handle == os::kInvalidFile) return false;
  state.redo_handle = handle;
  state.redo_open = true;
  return true;
}

// A failure of the side file or of its replay, as the system reported it.
FmResultCode system_failure() { return system_error_code(os::windows_error_from_errno(errno)); }

// A handle of the data file that may write: the OPEN's own, or, for an
// OPEN that only reads, one of its own (kInvalidFile when the file cannot
// be written here).
os::FileHandle writing_handle(FmFile& file, bool& own) {
  own = (os::file_access(file.os.handle) & os::kAccessWrite) == 0;
  if (!own) return file.os.handle;
  return os::file_open(side_file_name(file, ""), os::kAccessReadWrite, os::kShareReadWrite,
                       os::Disposition::kOpenExisting);
}

enum class Replay { kNone, kWritten, kFailed, kLeft };

// Writes the record read from `side` in place when it checks and belongs
// to this file: its bytes lie within the file, which a change within the
// file never passed.
Replay replay_from(FmFile& file, os::FileHandle side) {
  uint8_t head_bytes[kHeadSize];
  Head head;
  if (!os::file_read_at(side, 0, head_bytes, kHeadSize) || !decode_head(head_bytes, head)) return Replay::kNone;
  std::vector<uint8_t> bytes(head.length);
  if (!os::file_read_at(side, kHeadSize, bytes.data(), head.length)) return Replay::kNone;
  if (record_checksum(head_bytes, bytes) != get_le32(head_bytes + kChecked)) return Replay::kNone;
  auto status = os::file_status(file.os.handle);
  if (!status || !(os::FileIdentity{status->device, status->inode} == head.identity) ||
      head.offset + head.length > status->size) {
    return Replay::kNone;
  }
  bool own = false;
  os::FileHandle handle = writing_handle(file, own);
  if (handle == os::kInvalidFile) return Replay::kLeft;
  // A positioned write: the file's pointer stays where the OsFile says it is.
  uint32_t done = 0;
  bool written = os::file_write_positioned(handle, head.offset, bytes.data(), head.length, &done) &&
                 done == head.length && os::file_flush(handle);
  int error = errno;
  if (own) os::file_close(handle);
  errno = error;
  return written ? Replay::kWritten : Replay::kFailed;
}

}  // namespace

bool spans_pages(uint64_t from, uint64_t to) {
  const uint64_t page = platform::os::page_size();
  return to > from && from / page != (to - 1) / page;
}

std::string redo_record_name(const FmFile& file) { return side_file_name(file, "-redo"); }

bool put_redo_record(uint64_t offset, std::span<const uint8_t> bytes) {
  FmFile& file = this_file();
  RelativeFile& state = file_state();
  std::string name = redo_record_name(file);
  if (name.empty() || bytes.empty() || bytes.size() > kLongestChange || !side_file_ready(name, state)) return false;
  auto identity = file.os.has_identity ? std::optional(file.os.identity) : os::file_identity(file.os.handle);
  if (!identity) return false;
  std::vector<uint8_t> record(kHeadSize + bytes.size());
  Head head{*identity, offset, static_cast<uint32_t>(bytes.size()), ++state.redo_records};
  encode_head(head, record.data());
  std::copy(bytes.begin(), bytes.end(), record.begin() + kHeadSize);
  put_le32(record.data() + kChecked, record_checksum(record.data(), bytes));
  // The head is in the first page, which a cut write always holds: a record
  // cut short does not check.
  return os::file_write_at(state.redo_handle, 0, record.data(), static_cast<uint32_t>(record.size()));
}

void void_redo_record() {
  RelativeFile& state = file_state();
  if (!state.redo_open) return;
  const uint8_t nothing[kHeadSize] = {};
  if (os::file_write_at(state.redo_handle, 0, nothing, kHeadSize)) return;
  close_side_file(state);
  os::file_delete(redo_record_name(this_file()));
}

FmResultCode replay_redo_record() {
  FmFile& file = this_file();
  std::string name = redo_record_name(file);
  if (name.empty() || file_state().redo_open || !side_file_there(name, kMagic)) return kFmOk;
  os::FileHandle side = os::file_open(name, os::kAccessRead, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (side == os::kInvalidFile) return errno == ENOENT ? kFmOk : system_failure();
  Replay replay = replay_from(file, side);
  FmResultCode result = replay == Replay::kFailed ? system_failure() : kFmOk;
  os::file_close(side);
  if (replay == Replay::kNone || replay == Replay::kWritten) os::file_delete(name);
  return result;
}

void drop_redo_record(bool any) {
  RelativeFile& state = file_state();
  bool made = state.redo_open;
  close_side_file(state);
  if (!made && !any) return;
  std::string name = redo_record_name(this_file());
  if (name.empty()) return;
  if (made ? os::file_status(name).has_value() : side_file_there(name, kMagic)) os::file_delete(name);
}

}  // namespace filekeeper::relative
