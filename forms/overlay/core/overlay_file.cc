// Reading an overlay file into the caller's buffer: the header, a group's
// member list or an overlay's lead block and body, and the buffer size a
// file needs. The file is open only inside one call, except with open mode
// 18, where the caller takes its handle.
#include <algorithm>
#include <cstring>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/overlay_body.h"

namespace backdrop {
namespace {

constexpr uint32_t kTagOffset = 186;
constexpr uint32_t kBodyLengthOffset = 230;
constexpr uint32_t kLeadBlockSize = 12;
constexpr uint32_t kLeadBlockRounding = 128;
constexpr uint32_t kMemberListStart = 264;
constexpr uint8_t kTagP_Ebcdic[8] = {0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xD7, 0x5C, 0x5C};
constexpr uint8_t kTagG_Ebcdic[8] = {0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xC7, 0x5C, 0x5C};

// The open file of one read; closed when the read ends unless kept.
class OverlayFile {
 public:
  OverlayFile() = default;
  OverlayFile(const OverlayFile&) = delete;
  OverlayFile& operator=(const OverlayFile&) = delete;
  ~OverlayFile() { close(); }

  int32_t open(const char* name, uint16_t mode, void* access_context) {
    int32_t result = fcsopenfile(name, mode, &handle_, &error_, access_context);
    open_ = result == 0;
    return result;
  }
  // Exactly `count` bytes, or false.
  bool read(uint8_t* into, uint32_t count) {
    return count == 0 || fcsread(handle_, into, count, &error_) == static_cast<int32_t>(count);
  }
  int32_t seek_forward(uint32_t distance) { return fcslseek(handle_, static_cast<int32_t>(distance), 1, &error_); }
  int32_t size() {
    return fcsgetfilesize(handle_, &error_);
  }
  bool close() {
    if (!open_) return true;
    open_ = false;
    return fcsclose(handle_, &error_) == 0;
  }
  int32_t keep() {
    open_ = false;
    return handle_;
  }

 private:
  int32_t handle_ = -1;
  int32_t error_ = 0;
  bool open_ = false;
};

struct ReadOutcome {
  int32_t result;
  uint32_t bytes;
};

// Steps of a G overlay behind its header: the group length, the group body.
ReadOutcome read_group(OverlayFile& file, uint8_t* buffer, int64_t capacity) {
  if (capacity < 4) return {kOverlayTooSmall, 0};
  if (!file.read(buffer + kOverlayHeaderSize, 4)) return {kOverlayIoFailure, 0};
  uint32_t length = be32(buffer + kOverlayHeaderSize);
  capacity -= 4;
  // A length below 4 would count itself only partly; as unsigned it is too big.
  if (uint64_t{length} - 4 > static_cast<uint64_t>(capacity) || length < 4) return {kOverlayTooSmall, 0};
  if (!file.read(buffer + kOverlayHeaderSize + 4, length - 4)) return {kOverlayIoFailure, 0};
  // The member names the count promises must be among the bytes read.
  uint8_t count = length >= 8 ? buffer[kOverlayMemberCountOffset] : 0;
  if (length < 8 || uint64_t{kOverlayHeaderSize} + length < kMemberListStart + 8u * count) return {kOverlayBroken, 0};
  return {kOverlayOk, kOverlayHeaderSize + length};
}

// Steps of a P overlay behind its header: the lead block, the body and its checks.
ReadOutcome read_picture(OverlayFile& file, uint8_t* buffer, int64_t capacity, bool ebcdic_tag,
                         OverlayBodyFacts& facts) {
  if (capacity < kLeadBlockSize) return {kOverlayTooSmall, 0};
  uint8_t* lead = buffer + kOverlayHeaderSize;
  if (!file.read(lead, kLeadBlockSize)) return {kOverlayIoFailure, 0};
  uint64_t size = (uint64_t{be32(lead + 1)} + kLeadBlockRounding - 1) / kLeadBlockRounding * kLeadBlockRounding;
  int64_t distance = static_cast<int64_t>(size) - kLeadBlockSize;
  if (distance > INT32_MAX || file.seek_forward(static_cast<uint32_t>(distance)) != static_cast<int64_t>(kOverlayHeaderSize + size)) {
    return {kOverlayIoFailure, 0};
  }
  const uint8_t lead_length[4] = {0, 0, 0, kLeadBlockSize};
  std::memcpy(lead + 1, lead_length, 4);
  capacity -= kOverlayBodyOffset - kOverlayHeaderSize;

  uint32_t declared = be32(buffer + kBodyLengthOffset);
  int64_t wanted = std::min<int64_t>(capacity, static_cast<int32_t>(declared));
  uint32_t held = wanted > 0 ? static_cast<uint32_t>(wanted) : 0;
  if (!file.read(buffer + kOverlayBodyOffset, held)) return {kOverlayIoFailure, 0};
  int32_t result = check_overlay_body(buffer + kOverlayBodyOffset, held, ebcdic_tag, capacity, declared, facts);
  if (result != 0) return {result, 0};
  return {kOverlayOk, kOverlayBodyOffset + held - facts.removed_marker_bytes};
}

}  // namespace
}  // namespace backdrop

using namespace backdrop;

BACKDROP_API int32_t foreaddata(uint16_t open_mode, uint8_t wanted_kind, const char* file_name, uint8_t* buffer,
                                const int32_t* buffer_size, int32_t* bytes_read, uint8_t* kind,
                                int16_t* record_form, int16_t* code_type, int32_t* file_handle,
                                void* access_context) {
  if (buffer == nullptr || buffer_size == nullptr || bytes_read == nullptr || kind == nullptr ||
      record_form == nullptr || code_type == nullptr) {
    return kOverlayBadArgument;
  }
  *bytes_read = 0;
  *kind = 0;
  OverlayFile file;
  if (int32_t result = file.open(file_name, open_mode, access_context); result != 0) return result;
  if (static_cast<uint32_t>(*buffer_size) < kOverlayHeaderSize) return kOverlayTooSmall;
  if (!file.read(buffer, kOverlayHeaderSize)) return kOverlayIoFailure;

  const uint8_t* tag = buffer + kTagOffset;
  bool ebcdic = true;
  uint8_t found = 0;
  if (std::memcmp(tag, kTagP_Ebcdic, 8) == 0) found = 1;
  else if (std::memcmp(tag, "**OVLP**", 8) == 0) found = 1, ebcdic = false;
  else if (std::memcmp(tag, kTagG_Ebcdic, 8) == 0) found = 2;
  else if (std::memcmp(tag, "**OVLG**", 8) == 0) found = 2, ebcdic = false;
  if (found == 0) return kOverlayBroken;
  *kind = found;
  if (wanted_kind != 3 && wanted_kind != found) return kOverlayBroken;

  int64_t capacity = int64_t{*buffer_size} - kOverlayHeaderSize;
  OverlayBodyFacts facts;
  ReadOutcome outcome = found == 2 ? read_group(file, buffer, capacity)
                                   : read_picture(file, buffer, capacity, ebcdic, facts);
  if (found == 1 && facts.record_form != 0) *record_form = facts.record_form;
  if (outcome.result != 0) return outcome.result;
  if (found == 1) *code_type = facts.code_type;

  if (open_mode == kFcsOpenReadWrite && file_handle != nullptr) {
    *file_handle = file.keep();
  } else if (!file.close()) {
    return kOverlayIoFailure;
  }
  *bytes_read = static_cast<int32_t>(outcome.bytes);
  return kOverlayOk;
}

BACKDROP_API int32_t pcom_foreadd33(uint8_t wanted_kind, const char* file_name, uint8_t* buffer,
                                    const int32_t* buffer_size, int32_t* bytes_read, uint8_t* kind,
                                    int16_t* record_form, int16_t* code_type, void* access_context) {
  return foreaddata(kFcsOpenReadShared, wanted_kind, file_name, buffer, buffer_size, bytes_read, kind, record_form,
                    code_type, nullptr, access_context);
}

BACKDROP_API int32_t pcom_fogetreadsize(const char* file_name, int32_t* size, void* access_context) {
  if (size == nullptr) return kOverlayBadArgument;
  OverlayFile file;
  if (int32_t result = file.open(file_name, kFcsOpenReadShared, access_context); result != 0) return result;
  int32_t file_size = file.size();
  if (!file.close() || file_size < 0) return kOverlayIoFailure;
  // Room for the whole file and the two bytes the reader wants behind a
  // body, in steps of 16 KiB, and never less than 128 KiB.
  constexpr uint64_t kStep = 16384, kLeast = 131072;
  uint64_t needed = (uint64_t{static_cast<uint32_t>(file_size)} + 2 + kStep - 1) / kStep * kStep;
  *size = static_cast<int32_t>(std::max(needed, kLeast));
  return kOverlayOk;
}
