#include "files/manager/sequential/torn_tail.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/logs/file_manager_log.h"
#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/record_lock_service.h"
#include "files/manager/requests/shared_files.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/sequential_operations.h"
#include "platform/os/files/file.h"
#include "platform/os/processes/process.h"

namespace filekeeper::sequential {
namespace {

namespace os = platform::os;

constexpr uint16_t kLf = 0x0A;
constexpr uint16_t kFf = 0x0C;
constexpr uint16_t kCr = 0x0D;
constexpr uint16_t kSub = 0x1A;
constexpr size_t kLogNameLength = 30;

bool read_at(uint64_t offset, uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  return os::file_read_positioned(this_file().os.handle, offset, bytes, count, &done) && done == count;
}

// Variable-length records: the file's size when its last record is whole
// (its trailer names a length whose header stands where it must), else the
// end of the last whole record counted from the start, unless more than a
// record's bytes follow it (damage inside the file is no torn tail).
std::optional<uint64_t> whole_variable_records(uint64_t size) {
  uint32_t max = file_state().max_record;
  uint8_t word[4];
  if (size == 0) return size;
  if (size >= kVariableFraming && read_at(size - 4, word, 4)) {
    uint32_t length = get_le32(word);
    if (length <= max && size >= uint64_t{length} + kVariableFraming && read_at(size - length - 8, word, 4) &&
        get_le32(word) == length) {
      return size;
    }
  }
  uint64_t whole = 0;
  {
    ByteReader reader(0);
    while (reader.take(word, 4) == 4) {
      uint32_t length = get_le32(word);
      if (length > max || whole + length + kVariableFraming > size) break;
      if (reader.take(nullptr, length) < length || reader.take(word, 4) < 4 || get_le32(word) != length) break;
      whole += length + kVariableFraming;
    }
    if (reader.error() != kFmOk) return std::nullopt;
  }
  if (size - whole >= uint64_t{max} + kVariableFraming) return std::nullopt;
  return whole;
}

// Line files: the end of the last line end, when fewer units than one
// record's characters follow it.
std::optional<uint64_t> whole_lines(uint64_t size) {
  uint32_t unit = unit_size();
  uint64_t start = 0;
  std::span<const uint8_t> mark = mark_of_code_set();
  if (!mark.empty() && size >= mark.size()) {
    uint8_t head[3] = {};
    if (read_at(0, head, static_cast<uint32_t>(mark.size())) && std::equal(mark.begin(), mark.end(), head)) {
      start = mark.size();
    }
  }
  if (size <= start) return size;
  uint64_t window = uint64_t{file_state().max_record} + 2 * unit;
  uint64_t from = size - start > window ? size - window : start;
  from = start + (from - start + unit - 1) / unit * unit;
  std::vector<uint8_t> bytes(size - from);
  if (!read_at(from, bytes.data(), static_cast<uint32_t>(bytes.size()))) return std::nullopt;
  bool msb = msb_first();
  for (size_t i = bytes.size() / unit; i-- > 0;) {
    const uint8_t* at = bytes.data() + i * unit;
    uint16_t value = unit == 1 ? at[0] : msb ? static_cast<uint16_t>(at[0] << 8 | at[1])
                                             : static_cast<uint16_t>(at[1] << 8 | at[0]);
    if (value == kCr || value == kLf || value == kFf || value == kSub) return from + (i + 1) * unit;
  }
  if (from == start) return start;
  return std::nullopt;
}

// Where the file's whole records end, by its form; nothing when what
// follows them is no torn record.
std::optional<uint64_t> whole_records(uint64_t size, bool marked) {
  SequentialFile& state = file_state();
  if (state.form == kFormLine) return marked ? whole_lines(size) : std::optional<uint64_t>(size);
  if (this_file().record_format & kFormatVariable) return whole_variable_records(size);
  if (!marked || state.max_record == 0) return size;
  return size - size % state.max_record;
}

void log_cut() {
  std::string name = file_name();
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  write_file_manager_log_entry(("CutTornTail " + name).substr(0, kLogNameLength));
}

// The current file's writing mark: beside the file itself (its symbolic
// links resolved), so that a process that opens the file under another
// name finds the mark a killed writer left. Empty for a file without a name.
std::string writing_mark() {
  std::string name = side_file_name(this_file(), "");
  return name.empty() ? name : writing_mark_path(name);
}

// What a mark holds ("process <id>"): a file of the user's own under the
// mark's name holds something else and is no mark.
constexpr std::string_view kMarkText = "process ";

}  // namespace

std::string writing_mark_path(const std::string& name) { return name + "-writing"; }

FmResultCode cut_torn_tail(bool extend) {
  if (is_device()) return kFmOk;
  SequentialFile& state = file_state();
  std::string mark = writing_mark();
  bool marked = !mark.empty() && side_file_there(mark, kMarkText);
  bool variable = state.form == kFormRecord && (this_file().record_format & kFormatVariable);
  if (!marked && !(extend && variable)) return kFmOk;
  bool shared = shared_with_others();
  bool left = false, cut = false;
  FmResultCode result = retry_until_free(kFmRecordLocked, [&]() -> FmResultCode {
    uint64_t size = 0;
    if (FmResultCode code = os_file_size(this_file().os, size); code != kFmOk) return code;
    state.end_of_file = size;
    std::optional<uint64_t> whole = whole_records(size, marked);
    if (!whole) {
      left = true;
      return kFmOk;
    }
    if (*whole == size) return kFmOk;
    bool locked = false;
    if (shared) {
      // A live writer appending at the cut holds the lock there.
      FmOpen& open = this_open();
      open.lock_offset = *whole;
      open.lock_length = 1;
      if (FmResultCode code = lock_current_record(1, LockWait::kNoWait); code != kFmOk) return code;
      locked = true;
      uint64_t again = 0;
      FmResultCode code = os_file_size(this_file().os, again);
      if (code != kFmOk || again != size) {
        unlock_current_record();
        open.flags &= ~kOpenSingleLock;
        return code != kFmOk ? code : kFmRecordLocked;
      }
    }
    cut = truncate_file(*whole);
    if (cut) state.end_of_file = *whole;
    left = !cut;
    if (locked) {
      unlock_current_record();
      this_open().flags &= ~kOpenSingleLock;
    }
    return kFmOk;
  });
  if (result != kFmOk) return result;
  if (cut) log_cut();
  if (marked && !left) os::file_delete(mark);
  return kFmOk;
}

void mark_writing_session() {
  SequentialFile& state = file_state();
  if (state.marked || !is_blocked() || shared_with_others() || is_device() || !(this_open().flags & kOpenWrite)) return;
  std::string mark = writing_mark();
  if (mark.empty() || !side_file_is_ours(mark, kMarkText)) return;
  os::FileHandle handle = os::file_open(mark, os::kAccessWrite, os::kShareReadWrite, os::Disposition::kCreateAlways);
  if (handle == os::kInvalidFile) return;
  std::string text = std::string(kMarkText) + std::to_string(os::process_id()) + "\n";
  bool written = os::file_write_at(handle, 0, text.data(), static_cast<uint32_t>(text.size()));
  state.marked = os::file_close(handle) && written;
  state.keep_mark = false;
  if (!state.marked) os::file_delete(mark);
}

void unmark_writing_session() {
  SequentialFile& state = file_state();
  if (!state.marked || state.keep_mark) return;
  os::file_delete(writing_mark());
  state.marked = false;
}

}  // namespace filekeeper::sequential
