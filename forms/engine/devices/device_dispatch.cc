// The dispatch routines: one per device operation, each taking the stream
// routine or the Windows printer routine by the device kind.
#include "forms/engine/devices/device_dispatch.h"

#include <cstring>
#include <optional>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/log_failure.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

class QuietFamily : public DeviceFamily {
 public:
  int32_t run(ZqErrCtx*, Ditbl*, void*, DeviceRoutine, const DeviceArgs& args) override {
    if (args.opened != nullptr) *args.opened = &work_area_;
    return 0;
  }

 private:
  uint64_t work_area_ = 0;
};

constexpr int32_t kNoSuppressedResult = -99;

using R = DeviceRoutine;

// One operation: its stream and printer routines (none: the family does
// nothing and the result is 0), its result on a suppressed page, and the
// name a failure is logged under.
struct Row {
  std::optional<DeviceRoutine> stream;
  std::optional<DeviceRoutine> printer;
  int32_t suppressed;
  const char* logged;
};

constexpr Row kStrOpen{R::zqfop_stmopn, R::zqfop_open, kNoSuppressedResult, "zqfop000_open err rtn"};
constexpr Row kClose{R::zqfcl_stmcls, R::zqfcl_wincls, kNoSuppressedResult, "zqfcl000_close"};
constexpr Row kVdstr{R::zqfmd_stmvdstr, std::nullopt, kNoSuppressedResult, "zqfmd000_vdstr"};
constexpr Row kVdget{R::zqfmd_stmvdget, R::zqfmd021_vdget, 1, "zqfmd001_vdget"};
constexpr Row kOle{R::zqfol_stmole2wrt, R::zqfol_ole2wrt, 0, "zqfol000_ole2wrt err rtn"};
constexpr Row kVduet{R::zqfmd_stmvuet, std::nullopt, kNoSuppressedResult, "zqfmd002_vduet"};
constexpr Row kGraph{R::zqfmd_stmgraph, std::nullopt, 0, "zqfmd003_graph"};
constexpr Row kVdwrt{R::zqfmd_stmvdwrt, R::zqfmd025_vdwrt, 0, "zqfmd005_vdwrt"};
constexpr Row kVddel{R::zqfmd_stmvddel, R::zqfmd027_vddel, 0, "zqfmd007_vddel"};
constexpr Row kVdend{R::zqfmd_stmvdend, R::zqfmd029_vdend, kNoSuppressedResult, "zqfmd009_vdend"};
constexpr Row kVdrst{R::zqfmd_stmvdrst, std::nullopt, kNoSuppressedResult, "zqfmd010_vdrst"};
constexpr Row kDeltmpf{R::zqfmt_stmdeltmpf, R::zqfmt_windeltmpf, kNoSuppressedResult, "zqfmt001_deltmpf err rtn"};
constexpr Row kPaper{std::nullopt, R::zqfwr_getpapersize, kNoSuppressedResult, nullptr};
constexpr Row kFxwrite{std::nullopt, R::zqfmd403_vdfxwrite, kNoSuppressedResult, "zqfmd013_vdfxwrite"};
// XML output is the same routine whatever the device kind.
constexpr Row kXmlClose{R::zqxml_close, R::zqxml_close, kNoSuppressedResult, "zqfxl000_close"};
constexpr Row kXmlRead{R::zqxml_read, R::zqxml_read, kNoSuppressedResult, "zqfxl000_read"};
constexpr Row kXmlWrite{R::zqxml_write, R::zqxml_write, kNoSuppressedResult, "zqfxl001_write"};
constexpr Row kXmlInf{R::zqxml_getinf, R::zqxml_getinf, kNoSuppressedResult, "zqfxl003_xinf"};

int32_t dispatch(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const Row& row, const DeviceArgs& args = {}) {
  if (row.suppressed != kNoSuppressedResult && ditbl->device.page_suppressed != 0) return row.suppressed;
  const std::optional<DeviceRoutine> routine = stream_device(ditbl) ? row.stream : row.printer;
  if (!routine) return 0;
  return run_device(ctx, ditbl, work, *routine, args, row.logged);
}

void* open_through(ZqErrCtx* ctx, Ditbl* ditbl, DeviceRoutine routine, const char* logged) {
  DeviceArgs args;
  void* work = nullptr;
  args.opened = &work;
  if (run_device(ctx, ditbl, nullptr, routine, args, logged) < 0) return nullptr;
  if (work == nullptr) {
    // A device that makes no work area without saying why fails the open.
    if (status_of(ctx->primary.code) == kSuccess) set_error(ctx, result_code("40", 0x3010), routine_name(routine));
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, logged, ctx, routine_name(routine), 0);
  }
  return work;
}

constexpr uint32_t kDownloadArea = 12480;
constexpr uint32_t kDownloadStep = 3120;

// The details of a failed log copy: no space or another error, no memory.
struct CopyDetails {
  uint16_t other;
  uint16_t memory;
};
constexpr CopyDetails kMediaCopy{0x02A3, 0x02AE};
constexpr CopyDetails kOleCopy{0x02A4, 0x02AF};

// Fetches a media or OLE file, copies it into the job's log folder, loads
// it through the device and deletes a downloaded copy.
// The printer's downloaded work copies that it keeps (its media may be
// drawn again from the file, as fixed media are): each in a slot of the
// session's download area, deleted at the close. A copy for which no slot
// is left stays where the print system's temporary folder keeps it.
void delete_downloads(Ditbl* ditbl) {
  char* area = ditbl->device.downloads;
  for (uint32_t at = 0; at < kDownloadArea; at += kDownloadStep) {
    char* name = area + at;
    if (*name == '\0') continue;
    uint32_t error = 0;
    ExZqFilDeleteFile(name, &error);
    *name = '\0';
  }
}

void keep_download(Ditbl* ditbl, const char* local) {
  char* area = ditbl->device.downloads;
  uint32_t slot = 0;
  while (slot < kDownloadArea && area[slot] != '\0') slot += kDownloadStep;
  if (slot >= kDownloadArea) return;
  const size_t length = strnlen(local, kDownloadStep - 1);
  std::memcpy(area + slot, local, length);
  area[slot + length] = '\0';
}

int32_t fetch_and_load(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const Row& row, const char* file, int32_t kind,
                       bool keep_unless_failed, const CopyDetails& details) {
  if (ditbl->device.page_suppressed != 0) return row.suppressed;
  char found[kZqPathBuffer] = {};
  char local[kZqPathBuffer] = {};
  uint32_t error = 0;
  const uint32_t mode = kind == 1 ? 12 : 40;
  // 1: the file was copied into a work file (a download); 0: used where it is.
  if (ZqGetLocalFile(ditbl->module, nullptr, file, nullptr, found, nullptr, "zqvd", local, mode, &error) < 0) {
    set_error(ctx, result_code("42", 0x12A0), "ZqGetLocalFile", error);
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, row.logged, ctx, "ZqGetLocalFile", error);
    return -1;
  }
  const bool downloaded = std::strcmp(found, local) != 0;
  // Only this copy's failure counts: the log's error state starts clear.
  ZqLog_LogErrInit(ctx->log);
  ZqLogTrc_DownloadFile(ctx, kResourceImage, local);
  if (log_failed(ctx, details.other, details.memory, details.other, "ZqLogTrc_DownloadFile")) {
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, row.logged, ctx, "ZqLogTrc_DownloadFile", 0);
    if (downloaded) ExZqFilUrlDeleteFile(ditbl->module, local, 0, &error);
    return -1;
  }
  DeviceArgs args;
  args.name = local;
  args.value = kind;
  // A copy the device keeps is its to delete once drawn.
  args.work_copy = downloaded && keep_unless_failed;
  const int32_t result = dispatch(ctx, ditbl, work, row, args);
  if (downloaded && (!keep_unless_failed || result < 0)) ExZqFilUrlDeleteFile(ditbl->module, local, 0, &error);
  else if (downloaded && !stream_device(ditbl)) keep_download(ditbl, local);
  return result;
}

}  // namespace

DeviceFamily& quiet_family() {
  static QuietFamily family;
  return family;
}

bool stream_device(const Ditbl* ditbl) { return ditbl->device_kind == kDeviceStream; }

DeviceFamily& device_family(Ditbl* ditbl) {
  DeviceFamily* family = stream_device(ditbl) ? ditbl->device.stream_family : ditbl->device.printer_family;
  return family != nullptr ? *family : quiet_family();
}

int32_t run_device(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args,
                   const char* logged) {
  const int32_t result = device_family(ditbl).run(ctx, ditbl, work, routine, args);
  if (result >= 0) return result;
  if (logged != nullptr) ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, logged, ctx, routine_name(routine), 0);
  return -1;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop000_open(ZqErrCtx* ctx, Ditbl* ditbl, void** work) {
  const bool stream = stream_device(ditbl);
  *work = open_through(ctx, ditbl, *(stream ? kStrOpen.stream : kStrOpen.printer),
                       stream ? kStrOpen.logged : "zqfop000_open");
  if (*work == nullptr) return -1;
  ditbl->device.newly_opened = 1;
  return 0;
}

extern "C" int32_t zqfrd000_read(ZqErrCtx* ctx, Ditbl* ditbl, void* work, int32_t kind, void* request) {
  if (kind != 1 && kind != 2) {
    set_error(ctx, result_code("09", 0x3073), "zqfrd000_read");
    return -1;
  }
  const uint16_t needed = kind == 1 ? kCapIdRead : kCapBarcodeRead;
  if ((ditbl->prinf->capabilities & needed) == 0) {
    set_error(ctx, result_code("80", 0x3071), "zqfrd000_read");
    return -1;
  }
  if (stream_device(ditbl)) return 0;
  DeviceArgs args;
  args.out = request;
  return run_device(ctx, ditbl, work, kind == 1 ? R::zqfrd040_idrd : R::zqfrd041_bcdrd, args, "zqfrd000_read err rtn");
}

// Deletes the session's downloaded work files, then closes the device.
extern "C" int32_t zqfcl000_close(ZqErrCtx* ctx, Ditbl* ditbl, void* work) {
  delete_downloads(ditbl);
  return dispatch(ctx, ditbl, work, kClose);
}

extern "C" int32_t zqfmd000_vdstr(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request) {
  DeviceArgs args;
  args.data = request;
  return dispatch(ctx, ditbl, work, kVdstr, args);
}

extern "C" int32_t zqfmd001_vdget(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* file, int32_t kind) {
  // Windows printer media kinds 0, 6 and 12 to 16 keep their copy unless
  // loading fails, as stream devices do.
  const bool keep = stream_device(ditbl) || kind == 0 || kind == 6 || (kind >= 12 && kind <= 16);
  return fetch_and_load(ctx, ditbl, work, kVdget, file, kind, keep, kMediaCopy);
}

extern "C" int32_t zqfol000_ole2wrt(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* file, int32_t kind) {
  return fetch_and_load(ctx, ditbl, work, kOle, file, kind, stream_device(ditbl), kOleCopy);
}

#define FORMENGINE_REQUEST_ROUTINE(name, row)                                              \
  extern "C" int32_t name(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* request) { \
    DeviceArgs args;                                                                       \
    args.data = request;                                                                   \
    return dispatch(ctx, ditbl, work, row, args);                                          \
  }
FORMENGINE_REQUEST_ROUTINE(zqfmd002_vduet, kVduet)
FORMENGINE_REQUEST_ROUTINE(zqfmd003_graph, kGraph)
FORMENGINE_REQUEST_ROUTINE(zqfmd005_vdwrt, kVdwrt)
FORMENGINE_REQUEST_ROUTINE(zqfmd007_vddel, kVddel)
FORMENGINE_REQUEST_ROUTINE(zqfmd009_vdend, kVdend)
FORMENGINE_REQUEST_ROUTINE(zqfmd010_vdrst, kVdrst)
FORMENGINE_REQUEST_ROUTINE(zqfmd013_vdfxwrite, kFxwrite)
#undef FORMENGINE_REQUEST_ROUTINE

extern "C" int32_t zqfmt001_deltmpf(ZqErrCtx* ctx, Ditbl* ditbl, void* work, int32_t close_page) {
  DeviceArgs args;
  args.value = close_page;
  return dispatch(ctx, ditbl, work, kDeltmpf, args);
}

extern "C" int32_t Zqcdv_PaperSize(ZqErrCtx* ctx, Ditbl* ditbl, void* work, void* size) {
  DeviceArgs args;
  args.out = size;
  return dispatch(ctx, ditbl, work, kPaper, args);
}

extern "C" int32_t zqfxl_open(ZqErrCtx* ctx, Ditbl* ditbl, void** work) {
  *work = nullptr;
  if (ditbl->device.device_class == 1 && ditbl->prinf->imd_opened == 0) {
    set_error(ctx, result_code("10", 0x0D10), "zqfxl_open");
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqfxl_open", ctx, nullptr, 0);
    return -1;
  }
  *work = open_through(ctx, ditbl, R::zqxml_open, "zqfxl000_open");
  return *work != nullptr ? 0 : -1;
}

extern "C" int32_t zqfxl000_close(ZqErrCtx* ctx, Ditbl* ditbl, void* work) { return dispatch(ctx, ditbl, work, kXmlClose); }
extern "C" int32_t zqfxl000_read(ZqErrCtx* ctx, Ditbl* ditbl, void* work) { return dispatch(ctx, ditbl, work, kXmlRead); }
extern "C" int32_t zqfxl001_write(ZqErrCtx* ctx, Ditbl* ditbl, void* work) { return dispatch(ctx, ditbl, work, kXmlWrite); }
extern "C" int32_t zqfxl003_xinf(ZqErrCtx* ctx, Ditbl* ditbl, void* work) { return dispatch(ctx, ditbl, work, kXmlInf); }

// After a failed open: a stream device or XML output closes its XLSX book.
extern "C" int32_t Zqcdv_DevRelease(ZqErrCtx* ctx, Ditbl* ditbl, void* work) {
  if (stream_device(ditbl) || ditbl->prinf->device_type == kTypeXml)
    run_device(ctx, ditbl, work, R::zqstm_xlsxclose, {}, nullptr);
  return 0;
}
