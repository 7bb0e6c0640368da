// The LW printer stream's drawing, page set-up and page change: every
// primitive is one or more calls of the printer library, each number passed
// as the address of a 32-bit value, positions in 1/1440 inch. A call that
// fails is followed by `mgeterr`, whose number is the error value of the
// result.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {

// The library's numbers with results of their own.
inline constexpr int32_t kLwNumberBusy1 = 2004;
inline constexpr int32_t kLwNumberBusy2 = 2005;
inline constexpr int32_t kLwNumberShortBarCode = 3501;
inline constexpr int32_t kLwNumberShort2D = 3522;

// An entry of the session's library.
template <typename Entry>
Entry lw_entry(const Devtbl* device, StmEntry entry) {
  return reinterpret_cast<Entry>(device->library->entries[entry]);
}

// The number `mgeterr` gives for the session's last failed call.
int32_t lw_error_number(Devtbl* device);
// Fails an LW routine with `code`, the library's number as its value and
// "LW_Mxxxx" of the entry in the call trace.
int32_t lw_failed(ZqErrCtx* ctx, uint32_t code, StmEntry entry, const char* routine, int32_t number);
// Calls an entry taking (handle, args...): 0, or the failure with the code
// the number chooses (`busy` for 2004 and 2005, else `other`).
template <typename... Args>
int32_t lw_call(ZqErrCtx* ctx, Devtbl* device, StmEntry entry, const char* routine, uint32_t other, uint32_t busy,
                Args... args) {
  using Entry = int32_t (*)(uint32_t, Args...);
  if (lw_entry<Entry>(device, entry)(device->library_session, args...) == 0) return 0;
  const int32_t number = lw_error_number(device);
  const bool is_busy = number == kLwNumberBusy1 || number == kLwNumberBusy2;
  return lw_failed(ctx, is_busy ? busy : other, entry, routine, number);
}

// A block of 16-bit and 32-bit values built in order, as the library's
// attribute lists, options and arc records are.
class LwBlock {
 public:
  explicit LwBlock(uint32_t skip = 0) : length_(skip) {}
  LwBlock& u16(int32_t value) { return put(static_cast<uint16_t>(value)); }
  LwBlock& i32(int32_t value) { return put(value); }
  LwBlock& address(const void* value) { return put(value); }
  LwBlock& bytes(const void* data, uint32_t length) {
    if (length > kCapacity - length_) length = kCapacity - length_;
    std::memcpy(data_ + length_, data, length);
    length_ += length;
    return *this;
  }
  uint8_t* data() { return data_; }
  uint32_t length() const { return length_; }
  void put_u16_at(uint32_t at, uint16_t value) { write_le16(data_ + at, value); }
  void put_i32_at(uint32_t at, int32_t value) { write_le32(data_ + at, static_cast<uint32_t>(value)); }

 private:
  static constexpr uint32_t kCapacity = 4160;
  template <typename T>
  LwBlock& put(T value) {
    if (sizeof value <= kCapacity - length_) {
      std::memcpy(data_ + length_, &value, sizeof value);
      length_ += sizeof value;
    }
    return *this;
  }
  uint8_t data_[kCapacity] = {};
  uint32_t length_;
};

}  // namespace formengine

extern "C" {
// Writes the character table's current run as text through the LW library.
int32_t zqlwk_write(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device,
                    const formengine::CharCtlTbl* table);
// Draws a ruled line command (64 bytes) through the LW library.
int32_t zqlwk_ksn(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const uint8_t* command);
// Draws a box command (88 bytes), outlined or filled, through the LW library.
int32_t zqlwk_box(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const uint8_t* command);
// Draws a linear bar code command (kinds 1 to 6) through the LW library.
int32_t zqlwk_wrwbcd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const uint8_t* command,
                     uint32_t length);
// Draws an area bar code command through the LW library.
int32_t zqlwk_wrrbcd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const uint8_t* command,
                     uint32_t length);
// Starts the use of media: the device's media block (images only where the library draws them).
int32_t zqlwk_vdstr(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device);
// Fetches a media file into the media block, its type from its suffix under AUTOMEDIATYPE!!!.
int32_t zqlwk_vdget(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const char* path,
                    int32_t media_type);
// Draws the fetched medium into the rectangle through the LW library.
int32_t zqlwk_vdwrt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device, const int32_t* rectangle,
                    uint32_t flags);
// Ends the use of media: a work copy deleted, the media block freed.
int32_t zqlwk_vdend(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device);
// Starts a page on the LW library with the page's settings.
int32_t zqlwk_pgctl(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device);
// Gives the LW library the session's colour table.
int32_t zqlwk_setclrtbl(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device);
// Changes the page on the LW library (its time logged when asked).
int32_t zqlwk_pgset(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::Devtbl* device);
}
