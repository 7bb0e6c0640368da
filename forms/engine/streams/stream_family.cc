// The routing of the engine's device routines to the routine of the
// current stream device type.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {
namespace {

// What a row does for a device type: run the named device routine, do
// nothing (0), or refuse.
enum class Act : uint8_t { kRun, kNothing, kFail, kGraphics, kOle, kPosition };
enum class Group : uint8_t { kDrawing, kMedia };

using R = DeviceRoutine;

struct Target {
  Act act;
  DeviceRoutine routine{};  // the routine run (kRun only)
};

struct Route {
  DeviceRoutine routine;
  Group group;
  Target lw, pdf, xlsx, other;
};

constexpr Target run(DeviceRoutine routine) { return {Act::kRun, routine}; }
constexpr Target kNothing{Act::kNothing};
constexpr Target kFail{Act::kFail};
constexpr Target kSame{Act::kPosition};

constexpr Route kRoutes[] = {
    {R::zqfwr_stmwrt, Group::kDrawing, run(R::zqlwk_write), run(R::zqpdf_write), run(R::zqxlsx_write), kFail},
    {R::zqfwr_stmbcd, Group::kDrawing, run(R::zqlwk_wrwbcd), kNothing, kNothing, kFail},
    {R::zqfwr_stmrbcd, Group::kDrawing, run(R::zqlwk_wrrbcd), run(R::zqpdf070_wrrbcd), kNothing, kFail},
    {R::zqfvd_stmksn, Group::kDrawing, run(R::zqlwk_ksn), run(R::zqpdf_ksn), run(R::zqxlsx_ksn), kFail},
    {R::zqfvd_stmbox, Group::kDrawing, run(R::zqlwk_box), run(R::zqpdf_box), run(R::zqxlsx_box), kFail},
    {R::zqfchrspl_linktext, Group::kDrawing, kNothing, run(R::zqpdf_linktext), run(R::zqxlsx_linktext), kNothing},
    {R::zqstm_SetPartition, Group::kDrawing, kNothing, kNothing, run(R::zqxlsx_SetPartition), kNothing},
    {R::zqstm_xlsxclose, Group::kDrawing, kNothing, kNothing, run(R::zqxlsx_BookClose), kNothing},
    {R::zqstm_pgset, Group::kDrawing, run(R::zqlwk_pgset), run(R::zqpdf_pgset), run(R::zqxlsx_pgset), kFail},
    {R::zqstm_pgctl, Group::kDrawing, run(R::zqlwk_pgctl), run(R::zqpdf_pgctl), run(R::zqxlsx_pgctl), kFail},
    {R::zqstm_csins, Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {R::zqstm_csejc, Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {R::zqstm_print, Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {R::zqstm_cr, Group::kDrawing, kSame, kSame, kSame, kSame},
    {R::zqstm_hpa, Group::kDrawing, kSame, kSame, kSame, kSame},
    {R::zqstm_close, Group::kDrawing, kNothing, run(R::zqpdf_close), run(R::zqxlsx_close), kFail},
    {R::zqfmd_stmvdstr, Group::kMedia, run(R::zqlwk_vdstr), run(R::zqpdf_vdstr), run(R::zqpdf_vdstr), kFail},
    {R::zqfmd_stmvdget, Group::kMedia, run(R::zqlwk_vdget), run(R::zqpdf_ImageKind), run(R::zqxlsx_vdget), kFail},
    {R::zqfmd_stmvdwrt, Group::kMedia, run(R::zqlwk_vdwrt), run(R::zqpdf_vdwrt), kNothing, kFail},
    {R::zqfmd_stmvdend, Group::kMedia, run(R::zqlwk_vdend), run(R::zqpdf_vdend), run(R::zqpdf_vdend), kFail},
    {R::zqfmd_stmvddel, Group::kMedia, run(R::zqstm_vddel), run(R::zqstm_vddel), run(R::zqstm_vddel), kFail},
    {R::zqfmd_stmvdrst, Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {R::zqfmd_stmvuet, Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {R::zqfmt_stmdeltmpf, Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {R::zqfmd_stmgraph, Group::kMedia, {Act::kGraphics}, {Act::kGraphics}, {Act::kGraphics}, kFail},
    {R::zqfol_stmole2wrt, Group::kMedia, {Act::kOle}, {Act::kOle}, {Act::kOle}, kFail},
};

const Route* route_of(DeviceRoutine routine) {
  for (const Route& route : kRoutes)
    if (route.routine == routine) return &route;
  return nullptr;
}

const Target& target_of(const Route& route, uint8_t device_type) {
  switch (device_type) {
    case kTypeLw: return route.lw;
    case kTypePdf: return route.pdf;
    case kTypeXlsx: return route.xlsx;
    default: return route.other;
  }
}

// Pattern codes 232 to 247 of a box filled by density.
constexpr uint8_t kDensities[16] = {90, 87, 80, 75, 70, 62, 60, 50, 40, 37, 30, 25, 20, 12, 10, 5};
constexpr uint32_t kLineRecord = 64;
constexpr uint32_t kBoxRecord = 88;
constexpr uint8_t kFillByDensity = 255;

void add_origin(uint8_t* at, const int32_t* origin) {
  for (int i = 0; i < 4; ++i) {
    int32_t value = 0;
    std::memcpy(&value, at + 4 * i, 4);
    value += origin[i % 2];
    std::memcpy(at + 4 * i, &value, 4);
  }
}

// The record a ruled line or box reaches the device with: in page
// coordinates, a fill by density as its percentage.
void page_record(DeviceRoutine routine, const Devtbl* device, const DeviceArgs& args, uint8_t* copy,
                 DeviceArgs* routed) {
  const bool box = routine == R::zqfvd_stmbox;
  const uint32_t size = box ? kBoxRecord : kLineRecord;
  std::memset(copy, 0, kBoxRecord);
  std::memcpy(copy, args.data, args.length < size ? args.length : size);
  add_origin(copy + (box ? 72 : 48), device->origin);
  if (box && copy[64] == kFillByDensity) {
    const uint8_t pattern = copy[66];
    if (pattern == 0) copy[64] = 0;
    else copy[66] = pattern >= 232 && pattern <= 247 ? kDensities[pattern - 232] : 100;
  }
  routed->data = copy;
  routed->length = size;
}

// The media fetch of the PDF device: the path is split into its media
// block, the kind taken from the file's suffix under AUTOMEDIATYPE!!!
// when the suffix names one, and a file the device cannot draw fails the
// fetch.
int32_t pdf_fetch(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, DeviceFamily& devices, DeviceRoutine routine,
                  const DeviceArgs& args) {
  StreamMedia* media = device != nullptr ? stream_media(device) : nullptr;
  const bool split = media != nullptr && zqstm_vdsplit(args.name, media);
  DeviceArgs fetched = args;
  if (split && ditbl->stream.auto_media_type != 0) {
    const uint16_t kind = kind_of_extension(args.name);
    if (kind != kMediaUnknown) fetched.value = kind;
  }
  const int32_t result = split ? devices.run(ctx, ditbl, device, routine, fetched) : 1;
  if (result != 1) return result;
  stream_failure(ctx, result_code("42", 0x3ED2), __FILE__, __LINE__, "zqstmvdi", routine_name(routine));
  return -1;
}

// A media fetch: a work copy of an earlier fetch that was never deleted
// goes first (the block holds one file); a work copy fetched now is marked
// for the media delete, or the media end, to delete.
int32_t fetch(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, DeviceFamily& devices, DeviceRoutine routine,
              const DeviceArgs& args) {
  if (device != nullptr) zqstm_vddel(ditbl, stream_media(device));
  const int32_t result = routine == R::zqpdf_ImageKind ? pdf_fetch(ctx, ditbl, device, devices, routine, args)
                                                       : devices.run(ctx, ditbl, device, routine, args);
  StreamMedia* media = device != nullptr ? stream_media(device) : nullptr;
  if (result >= 0 && media != nullptr && args.work_copy) media->delete_mark = 1;
  return result;
}

// A routine of the routing table, by the session's device type.
int32_t route(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, DeviceFamily& devices, const Route& route,
              const DeviceArgs& args) {
  const Target& target = target_of(route, ditbl->prinf->device_type);
  switch (target.act) {
    case Act::kNothing: return 0;
    case Act::kFail: {
      const uint32_t detail = route.group == Group::kMedia ? 0x3DD0 : 0x3DB0;
      stream_failure(ctx, result_code("09", detail), __FILE__, __LINE__, "zqstmctl", routine_name(route.routine),
                     ditbl->prinf->device_type);
      return -1;
    }
    case Act::kGraphics:
    case Act::kOle:
      stream_failure(ctx, result_code("42", target.act == Act::kOle ? 0x3ED1 : 0x3ED0), __FILE__, __LINE__,
                     "zqstmvdi", routine_name(route.routine));
      return -1;
    case Act::kPosition:
      if (device == nullptr) return 0;
      device->position[0] = static_cast<int32_t>(std::clamp<int64_t>(
          int64_t{device->origin[0]} + (route.routine == R::zqstm_hpa ? args.value : 0), INT32_MIN, INT32_MAX));
      return 0;
    case Act::kRun: break;
  }
  if (target.routine == R::zqstm_vddel) {
    if (device != nullptr) zqstm_vddel(ditbl, stream_media(device));
    return 0;
  }
  if (route.routine == R::zqfmd_stmvdget) return fetch(ctx, ditbl, device, devices, target.routine, args);
  DeviceArgs routed = args;
  uint8_t copy[kBoxRecord];
  const bool drawn = route.routine == R::zqfvd_stmksn || route.routine == R::zqfvd_stmbox;
  if (drawn && device != nullptr && args.data != nullptr) page_record(route.routine, device, args, copy, &routed);
  return devices.run(ctx, ditbl, device, target.routine, routed);
}

}  // namespace

int32_t StreamFamily::run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) {
  auto* device = static_cast<Devtbl*>(work);
  switch (routine) {
    case R::zqfop_stmopn: return answer_open(zqfop_stmopn(ctx, ditbl), args);
    case R::zqfcl_stmcls: return zqfcl_stmcls(ctx, ditbl, device);
    // The engine's routines routed by the device type.
    case R::zqfwr_stmwrt: case R::zqfwr_stmbcd: case R::zqfwr_stmrbcd: case R::zqfvd_stmksn:
    case R::zqfvd_stmbox: case R::zqfchrspl_linktext: case R::zqstm_SetPartition: case R::zqstm_xlsxclose:
    case R::zqstm_pgset: case R::zqstm_pgctl: case R::zqstm_csins: case R::zqstm_csejc: case R::zqstm_print:
    case R::zqstm_cr: case R::zqstm_hpa: case R::zqstm_close: case R::zqfmd_stmvdstr: case R::zqfmd_stmvdget:
    case R::zqfmd_stmvdwrt: case R::zqfmd_stmvdend: case R::zqfmd_stmvddel: case R::zqfmd_stmvdrst:
    case R::zqfmd_stmvuet: case R::zqfmt_stmdeltmpf: case R::zqfmd_stmgraph: case R::zqfol_stmole2wrt:
      if (const Route* routed = route_of(routine)) return route(ctx, ditbl, device, devices_, *routed, args);
      break;
    // Steps the stream devices share with the engine's own layers (the
    // character layout, the XML writer, the merge steps) are the devices'.
    case R::zqstm_vddel:
    FORMENGINE_LW_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_PDF_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_XLSX_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_XML_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_PRINTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_MEDIA_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_MERGE_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_CHARACTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
    FORMENGINE_TEXT_ROUTINES(FORMENGINE_ROUTINE_CASE)
      break;
  }
  return devices_.run(ctx, ditbl, work, routine, args);
}

DeviceFamily& stream_family() {
  static StreamFamily family(lw_family());
  return family;
}

}  // namespace formengine
