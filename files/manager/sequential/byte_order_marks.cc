// Byte-order marks of line sequential files. `@ZEV_FILE_BOM_READ` (read
// from the process environment) chooses the mode: unset or "CHECK" checks
// the mark of the file's code set, "AUTO" accepts a file without a mark
// unless it carries the mark of another code set, anything else turns the
// processing off.
#include <cstring>
#include <span>
#include <string>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/sequential_operations.h"
#include "platform/os/settings/settings.h"

namespace filekeeper::sequential {
namespace {

enum class MarkMode { kCheck, kAuto, kOff };

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kMsbMark[] = {0xFE, 0xFF};
constexpr uint8_t kLsbMark[] = {0xFF, 0xFE};
const std::span<const uint8_t> kMarks[] = {kUtf8Mark, kMsbMark, kLsbMark};

MarkMode mark_mode() {
  auto value = platform::os::environment_value("@ZEV_FILE_BOM_READ");
  if (!value) return MarkMode::kCheck;
  std::string text = value->substr(0, 9);
  if (text == "CHECK") return MarkMode::kCheck;
  if (text == "AUTO") return MarkMode::kAuto;
  return MarkMode::kOff;
}

bool starts_with(std::span<const uint8_t> head, std::span<const uint8_t> mark) {
  return head.size() >= mark.size() && std::memcmp(head.data(), mark.data(), mark.size()) == 0;
}

FmResultCode write_mark(std::span<const uint8_t> mark) {
  if (mark.empty()) return kFmOk;
  if (FmResultCode code = write_bytes(0, mark.data(), static_cast<uint32_t>(mark.size())); code != kFmOk) return code;
  return flush_blocks(kFlushWrite);
}

}  // namespace

std::span<const uint8_t> mark_of_code_set() {
  uint8_t set = (this_file().record_format >> kFormatCodeSetShift) & 0x3F;
  if (set == kCodeSetUtf8) return kUtf8Mark;
  if (set == kCodeSetUcs2) return msb_first() ? std::span<const uint8_t>(kMsbMark) : kLsbMark;
  return {};
}

FmResultCode apply_byte_order_mark(uint32_t open_flags) {
  MarkMode mode = mark_mode();
  if (mode == MarkMode::kOff || is_device()) return kFmOk;
  std::span<const uint8_t> mark = mark_of_code_set();
  bool extend = (open_flags & kFlagExtend) != 0;
  bool empty = file_state().end_of_file == 0;
  // A mark is written only at the start of an empty file, so that no open
  // that may write puts one over data already there.
  if ((this_open().flags & kOpenWrite) && !extend && empty) return write_mark(mark);
  uint8_t bytes[3] = {};
  uint32_t count = 0;
  {
    ByteReader reader(0);
    count = reader.take(bytes, sizeof bytes);
    if (reader.error() != kFmOk) return reader.error();
  }
  std::span<const uint8_t> head(bytes, count);
  if (mark.empty()) {
    for (auto other : kMarks) {
      if (starts_with(head, other)) return kFmMarkMismatch;
    }
    return kFmOk;
  }
  if (extend && empty) return write_mark(mark);
  if (starts_with(head, mark)) {
    if (!extend) this_open().flags |= kOpenSkipMark;
    return kFmOk;
  }
  if (mode == MarkMode::kCheck) return kFmMarkMismatch;
  for (auto other : kMarks) {
    if (starts_with(head, other)) return kFmMarkMismatch;
  }
  return kFmOk;
}

}  // namespace filekeeper::sequential
