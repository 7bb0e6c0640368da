// Device dispatch: every device operation of the engine goes through one
// routine here, which takes the stream device or the Windows printer
// device by the device kind of DITBL and logs a failure under its own
// name. Also the device control requests, the page set-up of the device
// work area, the per-page overlay selection, the fixed media registry and
// the code hooks of the character conversion.
#pragma once

#include <cstdint>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Device control requests of `zqfwr001_ioctl`.
enum DeviceRequest : int32_t { kRequestPageControl = 1, kRequestPageSet, kRequestSheetInsert,
                               kRequestSheetEject, kRequestPrint, kRequestPendingPrint };

// The family that serves the session's device kind.
DeviceFamily& device_family(Ditbl* ditbl);
// Whether the session's device is a stream device (device kind 4).
bool stream_device(const Ditbl* ditbl);
// Runs the routine of the session's family; a failure is logged under
// `logged` (when given) and returns -1.
int32_t run_device(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args,
                   const char* logged);

// The page set-up of the device work area for device control 1: pitches,
// origin, binding and overlay output mode.
void Zqcdv_PageSetup(Ditbl* ditbl, DeviceWork* work);
// Selects the page's overlays for device control 1.
int32_t Zqcdv_OvlSelect(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work);
// Clears the overlay selection of the page (device control 2).
void Zqcdv_OvlReset(Ditbl* ditbl, DeviceWork* work);
// Finds the overlay in the registered slots, else registers it to be loaded.
int32_t zqfwr017_ovseach(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work);
// Refuses ("9C", or deferred) an overlay output mode that changes after modes 2 and 3.
int32_t zqfwr018_ovsqchk(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work);

// The Windows printer's character converters `zqfcd_JpnConv` and
// `zqfcd_AnkConv` choose from; kNone copies the bytes unchanged.
enum class CodeConverter : uint8_t {
  kNone,
  kEucJpnToSjis,
  kEucJpnConv,
  kEuc2JpnToSjis,
  kEbcJpnToGlyph,
  kSjisJpnToEbc,
  kEucAnkToSjis,
  kSjisAnkToEuc,
  kEbcAnkToSjis,
  kSjisAnkToEbc,
  kEbcAnkToSjisIconv,
  kSjisAnkToEbcIconv,
};
// The converters chosen for one character: the first, and a second that
// makes a glyph reference from the first's result.
struct Conversion {
  CodeConverter first = CodeConverter::kNone;
  CodeConverter second = CodeConverter::kNone;
  bool skip_lead = false;  // the leading "(" byte of the first's result is skipped
};
// The double-byte converter for the record and output codes.
Conversion jpn_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code);
// The single-byte converter for the record and output codes.
Conversion ank_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code);

}  // namespace formengine

using formengine::Ditbl;
using formengine::DeviceWork;
using formengine::Zelct;

extern "C" {
// Chooses the device kind by the printer information: 0, -2 when the
// stream device it names cannot be selected, -1 when no device fits.
int32_t zqfop_DevSelect(ZqErrCtx* ctx, PrintInfTbl* info, Ditbl* ditbl);
// Opens the session's device: its work area in `work`, 0 or -1.
int32_t zqfop000_open(ZqErrCtx* ctx, Ditbl* ditbl, void** work);
// Reads an identification (`kind` 1) or a bar code (2) from the printer into the request.
int32_t zqfrd000_read(ZqErrCtx* ctx, Ditbl* ditbl, void* work, int32_t kind, void* request);
// Deletes the downloaded work files, then closes the device.
int32_t zqfcl000_close(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// Starts the use of media on the device.
int32_t zqfmd000_vdstr(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Fetches a media file into the job's log folder and loads it on the device.
int32_t zqfmd001_vdget(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* file, int32_t kind);
// Fetches an OLE object's file and draws it through the device.
int32_t zqfol000_ole2wrt(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* file, int32_t kind);
// A media request of the stream devices (`zqfmd_stmvuet`).
int32_t zqfmd002_vduet(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Draws a graphics request on the device; 0 on a suppressed page.
int32_t zqfmd003_graph(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Draws the loaded medium on the device; 0 on a suppressed page.
int32_t zqfmd005_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Releases the loaded medium on the device; 0 on a suppressed page.
int32_t zqfmd007_vddel(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Ends the use of media on the device.
int32_t zqfmd009_vdend(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// A media reset of the stream devices (`zqfmd_stmvdrst`).
int32_t zqfmd010_vdrst(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Deletes the session's temporary page files (the merge's list), the page
// still being recorded closed first when `close_page` is 1.
int32_t zqfmt001_deltmpf(ZqErrCtx* ctx, Ditbl* ditbl, void* work, int32_t close_page);
// The size of a paper by its name on the Windows printer (`size` a PaperSizeQuery).
int32_t Zqcdv_PaperSize(ZqErrCtx* ctx, Ditbl* ditbl, void* work, void* size);
// Draws the fixed media images on the Windows printer.
int32_t zqfmd013_vdfxwrite(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request);
// Opens the XML output: its work area in `work`, 0 or -1.
int32_t zqfxl_open(ZqErrCtx* ctx, Ditbl* ditbl, void** work);
// Closes the XML output.
int32_t zqfxl000_close(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// Reads the XML output's data.
int32_t zqfxl000_read(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// Writes the XML output's data.
int32_t zqfxl001_write(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// Takes the XML output's information.
int32_t zqfxl003_xinf(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// After a failed open: a stream device or XML output closes its XLSX book.
int32_t Zqcdv_DevRelease(ZqErrCtx* ctx, Ditbl* ditbl, void* work);
// Runs a device control request (`DeviceRequest`) on the device.
int32_t zqfwr001_ioctl(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceWork* area, int32_t request);
// The printer's physical page offsets in 1/7200 inch; nothing for stream devices.
void Zqcdv_GetPhysOffset(Ditbl* ditbl, void* dc, int32_t* x, int32_t* y);
// Whether a fixed media image may be registered: 1, 0 when not asked for, -1 when not possible.
int32_t Zqcdv_FixMediaCheck(Ditbl* ditbl);
// Registers a fixed media image: its area scaled by the device and its name.
int32_t Zqcdv_FixMediaAdd(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const int32_t* area, const char* name);
// The record code type of the conversion hooks: passed unchanged.
uint8_t zqfcd_RecCode(uint8_t code_type, int32_t sw, Ditbl* ditbl);
// The data code type of the conversion hooks: passed unchanged.
uint8_t zqfcd_DataCode(uint8_t code_type);
// The SIA field conversion hook: refuses every call (-1).
int32_t zqfcd_FieldConv(void* request);
}
