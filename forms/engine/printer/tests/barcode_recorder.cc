// The recording bar code and postal bar code library of the printer bar code
// tests (see barcode_recorder.h).
#include "forms/engine/printer/tests/barcode_recorder.h"

#include <cstring>

using engine_testing::BarRecorderState;
using engine_testing::RecordedBarCall;

namespace {

// The one state behind all the entries and `bar_recorder_state()`. It is built on first use and
// lives until the process ends, so calls and scripted answers carry over from one test to the next
// unless `reset()` is called. That assigns to the same object, so a pointer obtained earlier stays
// valid.
BarRecorderState& state() {
  static BarRecorderState s;
  return s;
}

// The common path of the drawing and measuring entries: copy the arguments, store the call, then
// answer. A call is stored before its failure is looked up, so failed calls appear in the list
// too. `size` says how many option bytes to copy; `Record` only gives the pointer its type.
template <typename Record>
int32_t record(const char* entry, void* dc, BarCodeRect* rect, uint32_t type, const char* data, int64_t length,
               const Record* options, size_t size, uint16_t* error) {
  RecordedBarCall call;
  call.entry = entry;
  // Copied before the rectangle is grown below, so the record keeps what the caller passed. A null
  // one leaves the default zeros.
  if (rect != nullptr) call.rect = *rect;
  call.type = type;
  // A negative length means text ended by a zero byte; any other is taken as a byte count, so
  // embedded zeros are kept. As the parameter is 64 bits wide, an unsigned 0xFFFFFFFF stays
  // 4294967295 and is not mistaken for -1.
  if (data != nullptr) call.data.assign(data, length >= 0 ? static_cast<size_t>(length) : std::strlen(data));
  if (options != nullptr) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(options);
    call.options.assign(bytes, bytes + size);
  }
  // Until a test sets `device_dc` it is null, so every non-null context counts as a memory one and
  // `failing_on_device` does not apply to it.
  call.memory_dc = dc != state().device_dc;
  state().calls.push_back(call);
  // A failure for every context is looked up first and wins over one for the device alone. Either
  // way the rectangle is left as it was handed in.
  const auto failing = state().failing.find(entry);
  if (failing != state().failing.end()) {
    *error = failing->second;
    return 0;
  }
  const auto on_device = state().failing_on_device.find(entry);
  if (!call.memory_dc && on_device != state().failing_on_device.end()) {
    *error = on_device->second;
    return 0;
  }
  *error = 0;
  if (rect != nullptr) {
    // With `grow` 2, a rectangle of 10, 10, 50, 30 comes back as 8, 8, 52, 32. The measuring
    // entries pass no rectangle and skip this.
    rect->left -= state().grow;
    rect->top -= state().grow;
    rect->right += state().grow;
    rect->bottom += state().grow;
  }
  return 1;
}

constexpr int64_t kText = -1;

// A size entry's answer: the scripted size pair after a recorded success.
int32_t sized(int32_t recorded, int32_t* size) {
  // On failure `size` is left untouched, and the error is the one `record` has already set.
  if (recorded == 0) return 0;
  size[0] = state().size[0];
  size[1] = state().size[1];
  return 1;
}

// The caller's block is read through this layout, so the order and types of the fields must match
// what it passes. With 8-byte pointers, `data` sits at offset 16 and `angle` at 28. The recorded
// option bytes include the pointer itself, not the text it points to.
struct PostBlock {
  int32_t left, top, right, bottom;
  const char* data;
  int32_t unit, angle, flag;
};

}  // namespace

// C linkage keeps the plain names, by which the entries can be looked up in the loaded module, and
// default visibility exports them even when the build hides symbols.
#define RECORDER extern "C" __attribute__((visibility("default")))

RECORDER BarRecorderState* bar_recorder_state() { return &state(); }

// The two capability queries answer straight from the script and are not added to `calls`, so they
// do not disturb counts of recorded calls.
RECORDER uint32_t FBarCodeGetFunc() { return state().types; }
RECORDER uint32_t F2DCodeGetFunc() { return state().kinds_2d; }

RECORDER int32_t FBarCodeDraw2(Hdc dc, BarCodeRect* rect, uint32_t type, const char* data, BarCodeOptions2* o,
                               uint16_t* error) {
  return record("FBarCodeDraw2", dc, rect, type, data, kText, o, sizeof *o, error);
}
RECORDER int32_t FBarCodeDraw2Ex(Hdc dc, BarCodeRect* rect, uint32_t type, const char* data, uint32_t length,
                                 BarCodeOptions2* o, uint16_t* error) {
  return record("FBarCodeDraw2Ex", dc, rect, type, data, length, o, sizeof *o, error);
}
RECORDER int32_t FGetBarCodeSize2(Hdc dc, uint32_t type, const char* data, BarCodeOptions2* o, uint16_t* error) {
  // Success gives the scripted length as the return value, failure 0. A scripted length of 0 would
  // therefore look like a failure, except that the error stays 0.
  return record("FGetBarCodeSize2", dc, nullptr, type, data, kText, o, sizeof *o, error) != 0 ? state().length : 0;
}
RECORDER int32_t FGetBarCodeSize2Ex(Hdc dc, uint32_t type, const char* data, uint32_t length, BarCodeOptions2* o,
                                    uint16_t* error) {
  return record("FGetBarCodeSize2Ex", dc, nullptr, type, data, length, o, sizeof *o, error) != 0 ? state().length
                                                                                                 : 0;
}
RECORDER int32_t FMultiBarCodeDraw(Hdc dc, BarCodeRect* rect, uint32_t type, const char* data,
                                   barsymbols::MultiBarCodeOptions* request, uint16_t* error) {
  // The device's request is 76 bytes: the library's 72 and 4 more.
  return record("FMultiBarCodeDraw", dc, rect, type, data, kText, reinterpret_cast<const uint8_t*>(request), 76,
                error);
}
RECORDER int32_t FUspBarCodeDraw(Hdc dc, BarCodeRect* rect, const char* digits, barsymbols::PostalOptions* o,
                                 uint16_t* error) {
  return record("FUspBarCodeDraw", dc, rect, 0, digits, kText, o, 4, error);
}
RECORDER int32_t FGetUspBarCodeSize(Hdc dc, int32_t count, int32_t* size, barsymbols::PostalOptions* o,
                                    uint16_t* error) {
  // The count is kept in the call's `type` field; with no digits handed in, `data` stays empty.
  return sized(record("FGetUspBarCodeSize", dc, nullptr, static_cast<uint32_t>(count), nullptr, 0, o, 4, error), size);
}
RECORDER int32_t FFIMDraw(Hdc dc, BarCodeRect* rect, int32_t kind, barsymbols::PostalOptions* o, uint16_t* error) {
  return record("FFIMDraw", dc, rect, static_cast<uint32_t>(kind), nullptr, 0, o, 4, error);
}
RECORDER int32_t FGetFIMSize(Hdc dc, int32_t* size, uint16_t* error) {
  // The record type is named because a bare null pointer gives the template nothing to deduce it
  // from; with null options, no bytes are copied.
  return sized(record<uint8_t>("FGetFIMSize", dc, nullptr, 0, nullptr, 0, nullptr, 0, error), size);
}
RECORDER int32_t F2DCodeDraw(Hdc dc, BarCodeRect* rect, uint32_t kind, int32_t, const barsymbols::TwoDCodeItem* items,
                             const barsymbols::TwoDCodeOptions* o, uint16_t* error) {
  // The item's own length is used, so binary data with zero bytes is recorded whole. Only the
  // first item is read, which means `items` must not be null, and the unnamed argument is not
  // kept.
  return record("F2DCodeDraw", dc, rect, kind, reinterpret_cast<const char*>(items->data), items->length, o,
                sizeof *o, error);
}
RECORDER int32_t FGet2DCodeSize(Hdc dc, uint32_t kind, int32_t, const barsymbols::TwoDCodeItem* items,
                                const barsymbols::TwoDCodeOptions* o, int32_t* size, uint16_t* error) {
  return sized(record("FGet2DCodeSize", dc, nullptr, kind, reinterpret_cast<const char*>(items->data), items->length,
                      o, sizeof *o, error),
               size);
}
RECORDER int32_t F2DPDF417CodeDraw(Hdc dc, BarCodeRect* rect, const char* data, barsymbols::Pdf417Options* o,
                                   uint16_t* error) {
  return record("F2DPDF417CodeDraw", dc, rect, 0, data, kText, o, sizeof *o, error);
}
RECORDER int32_t F2DPDF417CodeDrawEx(Hdc dc, BarCodeRect* rect, const char* data, uint32_t length,
                                     barsymbols::Pdf417Options* o, uint16_t* error) {
  return record("F2DPDF417CodeDrawEx", dc, rect, 0, data, length, o, sizeof *o, error);
}
RECORDER int32_t F2DMaxiCodeDraw(Hdc dc, BarCodeRect* rect, const char* data, barsymbols::MaxiCodeOptions* o,
                                 uint16_t* error) {
  return record("F2DMaxiCodeDraw", dc, rect, 0, data, kText, o, sizeof *o, error);
}
RECORDER int32_t F2DMaxiCodeDrawEx(Hdc dc, BarCodeRect* rect, const char* data, uint32_t length,
                                   barsymbols::MaxiCodeOptions* o, uint16_t* error) {
  return record("F2DMaxiCodeDrawEx", dc, rect, 0, data, length, o, sizeof *o, error);
}
RECORDER int32_t FGetSizePostBarCode(void* dc, PostBlock* block, int32_t* size, uint16_t* error) {
  // The angle takes the place of the type in the record, and the text is read up to its zero byte.
  return sized(record("FGetSizePostBarCode", dc, nullptr, static_cast<uint32_t>(block->angle), block->data, kText,
                      block, sizeof *block, error),
               size);
}
RECORDER int32_t FDrawPostBarCode(void* dc, PostBlock* block, uint16_t* error) {
  // The rectangle is a local copy of the block's corners, so `grow` changes only the copy and the
  // caller's block is never written back.
  BarCodeRect rect{block->left, block->top, block->right, block->bottom};
  return record("FDrawPostBarCode", dc, &rect, static_cast<uint32_t>(block->angle), block->data, kText, block,
                sizeof *block, error);
}
