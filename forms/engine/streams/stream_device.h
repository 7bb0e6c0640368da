// The stream devices (device kind 4): the choice of the device from the
// printer information, the open and close, the LW printer library and its
// library session, and the routing of the engine's device routines to the
// routine of the current stream device type.
#pragma once

#include <cstdint>
#include <string>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// STREAM values as the printer information stores them.
enum ZqStreamKind : int32_t { kStreamNone = 0, kStreamLw = 1, kStreamPdf = 2, kStreamXml = 3, kStreamYmk = 4,
                              kStreamSia = 5, kStreamXlsx = 6, kStreamXlsxP = 7 };

// The entries of the LW printer library, in their table order.
enum StmEntry : int {
  kMintlwk, kMtrmlwk, kMgeterr, kMsetbwp, kMchgpag, kMlocbb, kMlocmwb, kMsettfat, kMputtf, kMsetclrt,
  kMputpl, kMputpls, kMputacax, kMputplg, kMputra, kMputacca, kMsetlnk, kMsetlnw, kMsetlnc, kMsetflis,
  kMsetfec, kMsethi, kMsetolnk, kMsetolnw, kMsetolnc, kMsetolnv, kMsetdtc, kMsetolcps, kMsetmda, kMinqlwk,
  kMloc2bb, kStmEntryCount
};
extern const char* const kStmEntryNames[kStmEntryCount];

using StmStart = uint32_t (*)(const void* block1, const void* block2, const void* items);
using StmEnd = int32_t (*)(uint32_t handle, int32_t* cancel);
using StmError = int32_t (*)(uint32_t handle, int32_t* number);
using StmInquire = int32_t (*)(uint32_t* capabilities, uint32_t* second, uint32_t* third);

// The library entry table `ZqStmLib`.
struct ZqStmLib {
  void* module;
  void* entries[kStmEntryCount];
  MemHandle handle;
};

inline constexpr char kDevtblEyeCatcher[] = "DEVTBL";

// The media block of a stream device: a fetched file's path split into
// folder, name and suffix, whether it is a work copy to delete, and the
// image type the device's library draws it as (3,144 bytes).
struct StreamMedia {
  char eye_catcher[8];
  char folder[kStreamPath];
  char name[kStreamPath];
  char extension[kStreamPath];
  uint8_t delete_mark;            // 1: the file is a work copy of the fetch
  uint8_t spare[3];
  int32_t kind;                   // the engine's image kind (6 TIFF, 10 BMP, 12 JPEG, ...)
  int32_t image_type;             // the library's image type; 0 none
  int32_t sub_type;
};
static_assert(sizeof(StreamMedia) == 3144);

// The device work area of an open stream device (with its companion
// blocks in the same allocation).
struct Devtbl {
  char eye_catcher[8];
  MemHandle allocation;
  Zelct* session;
  ExZqTbl* module;
  int32_t position[2];            // current position, 1/7200 inch
  int32_t origin[2];
  ZqStmLib* library;
  uint32_t library_session;
  void* media;
  MemHandle media_handle;         // the LW device's media block
  // The LW device's face block: the half-width and full-width face names
  // of the text write in progress.
  char faces[2][32];
};

// The item list of `mintlwk` and `msetbwp`: a 32-bit length counting
// itself, then items of number, 16-bit length and data; strings are padded
// with zeros to a multiple of four. Adding fails when the list is full.
class StmItemList {
 public:
  StmItemList(uint8_t* buffer, uint32_t capacity);
  bool add(uint16_t item, const void* data, uint16_t length);
  bool add_text(uint16_t item, const char* text);
  const uint8_t* bytes() const { return buffer_; }

 private:
  uint8_t* buffer_;
  uint32_t capacity_;
  uint32_t length_ = 4;
};

// The lp command line of an LW start; false when it does not fit in
// `capacity` bytes with its terminator.
bool zqlwk_cmdline(const StreamSettings& settings, char* line, uint32_t capacity);

// The feature word and line flag of the chosen stream device (its device
// type in PRINF).
void stream_features(Ditbl* ditbl);

extern "C" {
// Takes the stream device the printer information's STREAM value names into DITBL.
int32_t zqfop_stmsel(const PrintInfTbl* info, Ditbl* ditbl);
// Opens the session's stream device: its work area, or null.
Devtbl* zqfop_stmopn(ZqErrCtx* ctx, Ditbl* ditbl);
// Closes the stream device by its device type and frees its work area.
int32_t zqfcl_stmcls(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device);
}

// Opens the LW device: its work area with the library bound and started, or null.
Devtbl* zqlwk_open(ZqErrCtx* ctx, Ditbl* ditbl);
// A device work area with the LW library loaded and its capabilities asked, or null.
Devtbl* zqstm_spget(ZqErrCtx* ctx, Ditbl* ditbl);
// Frees a device work area (null: nothing).
void zqstm_devfree(Devtbl* device);
// Loads the LW library and its entry table into the device.
int32_t zqlwk_loadlib(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device);
// Unloads the device's LW library and frees its entry table.
void zqlwk_unbind(Devtbl* device);
// Asks the LW library for its capabilities into the stream output settings.
void zqlwk_inquire(Ditbl* ditbl, Devtbl* device);
// Starts the LW library session of the device.
int32_t zqlwk_start(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device);
// Ends the LW library session (cancelled when the job is).
int32_t zqlwk_end(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device);

// Sets the result and writes the call-trace line of a stream failure.
void stream_failure(ZqErrCtx* ctx, uint32_t code, const char* source, int32_t line, const char* routine,
                    const char* callee, uint32_t value = 0);

// The stream family: routes each engine routine by the device type to the
// routine of that device (`zqlwk_box`, `zqpdf_box`, ...), which `devices`
// runs; the routines a device does nothing for are the quiet family's.
// The family `DITBL` is given for device kind 4 is `stream_family()`.
class StreamFamily : public DeviceFamily {
 public:
  explicit StreamFamily(DeviceFamily& devices) : devices_(devices) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override;

 private:
  DeviceFamily& devices_;
};
// The stream family of the session's devices.
DeviceFamily& stream_family();
// The LW device's routines (`zqlwk_write`, ...), in front of the PDF
// device's family.
DeviceFamily& lw_family();

// Splits a fetched file's path into the media block (false: a path
// that does not fit).
bool zqstm_vdsplit(const char* path, StreamMedia* media);
// Deletes a fetched work copy the block marks, through the session's module.
void zqstm_vddel(Ditbl* ditbl, StreamMedia* media);
// Deletes a fetched work copy the block marks.
void zqstm_vddel(ExZqTbl* module, StreamMedia* media);
// The media block of a device (null: none made).
inline StreamMedia* stream_media(Devtbl* device) { return static_cast<StreamMedia*>(device->media); }

// A device work area before its library is bound (the LW device).
Devtbl* zqstm_devalloc(ZqErrCtx* ctx, Ditbl* ditbl);

}  // namespace formengine
