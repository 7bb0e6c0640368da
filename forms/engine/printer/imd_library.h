// The identification printer library (module id 28): its sixteen entries,
// bound by name, the device routines that drive a printer through it (open,
// sheet insert and eject, print, the identification and bar-code reads,
// close) and the requests the reads fill.
#pragma once

#include <cstdint>

#include "forms/engine/printer/printer_device.h"

namespace formengine {

// The entries in their binding order.
enum ImdEntry : int {
  kImppOpen, kImppClose, kImppWriteId, kImppWriteBar, kImppReadId, kImppReadBar, kImppMailCode, kImppMailLoc,
  kImppCsfIn, kImppCsfOut, kImppOcr, kImppPoc, kImppStartPrint, kImppPrint, kImppGetError, kImppRetry,
  kImdEntryCount
};
extern const char* const kImdEntryNames[kImdEntryCount];

// The entries' shapes; every result is 16-bit, 0 success.
using ImppOpen = uint16_t (*)(int32_t zero, void** dc, const char* printer, const void* request, int32_t one);
using ImppPlain = uint16_t (*)(void* dc);
using ImppOutput = uint16_t (*)(void* dc, const void* data, int32_t length);
using ImppReadId = uint16_t (*)(void* dc, int32_t option, uint8_t* buffer);
using ImppReadBar = uint16_t (*)(void* dc, int32_t mode, int32_t kind, int32_t height, int32_t column, int32_t zero,
                                 uint8_t* buffer);
using ImppGetError = uint16_t (*)(void* dc, uint32_t* number);
using ImppRetry = uint16_t (*)(void* dc, int32_t mode);

inline constexpr uint16_t kImdCheckError = 256;   // the detailed error is the library's to tell
inline constexpr uint8_t kImdStatusDevice = 0x20;
inline constexpr uint8_t kImdStatusRead = 0x10;
inline constexpr uint8_t kImdOpenedBit = 0x01;    // of PRINF's IMD byte
inline constexpr uint32_t kIdBuffer = 16;
inline constexpr uint32_t kBarBuffer = 40;

struct ImdLibrary {
  MemHandle handle;
  ModHandle module;
  void* entries[kImdEntryCount];
};

// The identification read request: the length and the identification the
// read gives back; `option` is the form's identification option.
struct IdReadRequest {
  uint16_t length;
  uint8_t option;
  uint8_t spare;
  uint8_t data[kIdBuffer];
};

// The bar-code read request: the field's place (1/7200 inch), the kind and
// flags, and the length and data the read gives back.
struct BarReadRequest {
  int32_t column;
  int32_t line;
  int32_t height;        // field height + 720
  uint8_t kind;
  uint8_t flags;
  uint16_t length;
  uint8_t data[kBarBuffer];
};

// The library's kind code of a bar-code read.
int32_t imd_bar_kind(uint8_t kind, uint8_t flags);
// The identification bytes a buffer holds: its length byte less the byte
// itself, kept within the buffer and `room`.
uint32_t imd_id_length(const uint8_t* buffer, uint32_t room);
// The bar-code bytes a buffer holds from byte 2: its length byte less the
// two head bytes, kept within the buffer and `room`.
uint32_t imd_bar_length(const uint8_t* buffer, uint32_t room);

template <typename Entry>
Entry imd_entry(const WinDevtbl* dev, ImdEntry entry) {
  return reinterpret_cast<Entry>(dev->imd->entries[entry]);
}

// Unloads the library and frees its blocks (nothing when not bound).
void imd_unbind(WinDevtbl* dev);

}  // namespace formengine

extern "C" {
int32_t zqfop351_imdld(ZqErrCtx* ctx, formengine::WinDevtbl* dev);
int32_t zqfop041_imdop(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr033_csins(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr034_csejc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr035_print(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr043_imcsins(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr044_imcsejc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr045_imprint(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
int32_t zqfwr056_devprt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                        const formengine::BarReadRequest* request);
void zqfwr095_imderr(ZqErrCtx* ctx, formengine::WinDevtbl* dev);
// Writes the identification command (16-bit count, 0, the bytes) when the
// library is open; 0 also when it is not.
int32_t zqfwr048_wrid(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const uint8_t* command,
                      uint32_t length);
int32_t zqfrd040_idrd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                      formengine::IdReadRequest* request);
int32_t zqfrd041_bcdrd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                       formengine::BarReadRequest* request);
int32_t zqfcl302_imdcls(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
}
