// The routing of the engine's device routines to the routine of the
// current stream device type.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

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

struct Target {
  Act act;
  const char* routine = nullptr;
};

struct Route {
  const char* routine;
  Group group;
  Target lw, pdf, xlsx, other;
};

constexpr Target run(const char* routine) { return {Act::kRun, routine}; }
constexpr Target kNothing{Act::kNothing};
constexpr Target kFail{Act::kFail};
constexpr Target kSame{Act::kPosition};

constexpr Route kRoutes[] = {
    {"zqfwr_stmwrt", Group::kDrawing, run("zqlwk_write"), run("zqpdf_write"), run("zqxlsx_write"), kFail},
    {"zqfwr_stmbcd", Group::kDrawing, run("zqlwk_wrwbcd"), kNothing, kNothing, kFail},
    {"zqfwr_stmrbcd", Group::kDrawing, run("zqlwk_wrrbcd"), run("zqpdf070_wrrbcd"), kNothing, kFail},
    {"zqfvd_stmksn", Group::kDrawing, run("zqlwk_ksn"), run("zqpdf_ksn"), run("zqxlsx_ksn"), kFail},
    {"zqfvd_stmbox", Group::kDrawing, run("zqlwk_box"), run("zqpdf_box"), run("zqxlsx_box"), kFail},
    {"zqfchrspl_linktext", Group::kDrawing, kNothing, run("zqpdf_linktext"), run("zqxlsx_linktext"), kNothing},
    {"zqstm_SetPartition", Group::kDrawing, kNothing, kNothing, run("zqxlsx_SetPartition"), kNothing},
    {"zqstm_xlsxclose", Group::kDrawing, kNothing, kNothing, run("zqxlsx_BookClose"), kNothing},
    {"zqstm_pgset", Group::kDrawing, run("zqlwk_pgset"), run("zqpdf_pgset"), run("zqxlsx_pgset"), kFail},
    {"zqstm_pgctl", Group::kDrawing, run("zqlwk_pgctl"), run("zqpdf_pgctl"), run("zqxlsx_pgctl"), kFail},
    {"zqstm_csins", Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {"zqstm_csejc", Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {"zqstm_print", Group::kDrawing, kNothing, kNothing, kNothing, kFail},
    {"zqstm_cr", Group::kDrawing, kSame, kSame, kSame, kSame},
    {"zqstm_hpa", Group::kDrawing, kSame, kSame, kSame, kSame},
    {"zqstm_close", Group::kDrawing, kNothing, run("zqpdf_close"), run("zqxlsx_close"), kFail},
    {"zqfmd_stmvdstr", Group::kMedia, run("zqlwk_vdstr"), run("zqpdf_vdstr"), run("zqpdf_vdstr"), kFail},
    {"zqfmd_stmvdget", Group::kMedia, run("zqlwk_vdget"), run("zqpdf_ImageKind"), run("zqxlsx_vdget"), kFail},
    {"zqfmd_stmvdwrt", Group::kMedia, run("zqlwk_vdwrt"), run("zqpdf_vdwrt"), kNothing, kFail},
    {"zqfmd_stmvdend", Group::kMedia, run("zqlwk_vdend"), run("zqpdf_vdend"), run("zqpdf_vdend"), kFail},
    {"zqfmd_stmvddel", Group::kMedia, run("zqstm_vddel"), run("zqstm_vddel"), run("zqstm_vddel"), kFail},
    {"zqfmd_stmvdrst", Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {"zqfmd_stmvuet", Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {"zqfmt_stmdeltmpf", Group::kMedia, kNothing, kNothing, kNothing, kFail},
    {"zqfmd_stmgraph", Group::kMedia, {Act::kGraphics}, {Act::kGraphics}, {Act::kGraphics}, kFail},
    {"zqfol_stmole2wrt", Group::kMedia, {Act::kOle}, {Act::kOle}, {Act::kOle}, kFail},
};

const Route* route_of(std::string_view routine) {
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
void page_record(const char* routine, const Devtbl* device, const DeviceArgs& args, uint8_t* copy,
                 DeviceArgs* routed) {
  const bool box = std::string_view(routine) == "zqfvd_stmbox";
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
int32_t pdf_fetch(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, DeviceFamily& devices, const char* routine,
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
  stream_failure(ctx, result_code("42", 0x3ED2), __FILE__, __LINE__, "zqstmvdi", routine);
  return -1;
}

}  // namespace

// A media fetch: a work copy of an earlier fetch that was never deleted
// goes first (the block holds one file); a work copy fetched now is marked
// for the media delete, or the media end, to delete.
int32_t StreamFamily::fetch(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const char* routine, const DeviceArgs& args) {
  if (device != nullptr) zqstm_vddel(ditbl, stream_media(device));
  const int32_t result = std::string_view(routine) == "zqpdf_ImageKind"
                             ? pdf_fetch(ctx, ditbl, device, devices_, routine, args)
                             : devices_.run(ctx, ditbl, device, routine, args);
  StreamMedia* media = device != nullptr ? stream_media(device) : nullptr;
  if (result >= 0 && media != nullptr && args.work_copy) media->delete_mark = 1;
  return result;
}

int32_t StreamFamily::run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) {
  // The name is measured once: every character of a text comes this way.
  const std::string_view name = routine;
  if (name == "zqfop_stmopn") {
    Devtbl* device = zqfop_stmopn(ctx, ditbl);
    if (args.opened != nullptr) *args.opened = device;
    return device != nullptr ? 0 : -1;
  }
  auto* device = static_cast<Devtbl*>(work);
  if (name == "zqfcl_stmcls") return zqfcl_stmcls(ctx, ditbl, device);
  const Route* route = route_of(name);
  // Steps the stream devices share with the engine's own layers (the
  // character layout, the XML writer, the merge steps) are the devices'.
  if (route == nullptr) return devices_.run(ctx, ditbl, work, routine, args);
  const Target& target = target_of(*route, ditbl->prinf->device_type);
  switch (target.act) {
    case Act::kNothing: return 0;
    case Act::kFail: {
      const uint32_t detail = route->group == Group::kMedia ? 0x3DD0 : 0x3DB0;
      stream_failure(ctx, result_code("09", detail), __FILE__, __LINE__, "zqstmctl", routine, ditbl->prinf->device_type);
      return -1;
    }
    case Act::kGraphics:
    case Act::kOle:
      stream_failure(ctx, result_code("42", target.act == Act::kOle ? 0x3ED1 : 0x3ED0), __FILE__, __LINE__,
                     "zqstmvdi", routine);
      return -1;
    case Act::kPosition:
      if (device == nullptr) return 0;
      device->position[0] = static_cast<int32_t>(std::clamp<int64_t>(
          int64_t{device->origin[0]} + (name == "zqstm_hpa" ? args.value : 0), INT32_MIN, INT32_MAX));
      return 0;
    case Act::kRun: break;
  }
  if (std::string_view(target.routine) == "zqstm_vddel") {
    if (device != nullptr) zqstm_vddel(ditbl, stream_media(device));
    return 0;
  }
  if (std::string_view(route->routine) == "zqfmd_stmvdget") return fetch(ctx, ditbl, device, target.routine, args);
  DeviceArgs routed = args;
  uint8_t copy[kBoxRecord];
  const bool drawn = route->routine == std::string_view("zqfvd_stmksn") || route->routine == std::string_view("zqfvd_stmbox");
  if (drawn && device != nullptr && args.data != nullptr) page_record(routine, device, args, copy, &routed);
  return devices_.run(ctx, ditbl, work, target.routine, routed);
}

DeviceFamily& stream_family() {
  static StreamFamily family(lw_family());
  return family;
}

}  // namespace formengine
