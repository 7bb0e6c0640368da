// The merge work block and the recorded page files: each page file is made
// new in the job's folder, for its owner only, and every one is deleted
// when the sheet is written or the merge fails.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "forms/engine/devices/device_state.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/result/error_context.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/members/drawing_records.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwmtmrg";
// Bounds the names tried when files of the same names already lie in the folder.
constexpr int kNameAttempts = 100;

int32_t failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, uint32_t value) {
  set_error(ctx, code, callee, value);
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, routine, ctx, callee, value);
  return -1;
}

// 1/7200 inch as the logical units of the drawing context, whatever its
// mapping: device pixels by its resolution, then back through the
// context's own scale and origin.
class LogicalUnits {
 public:
  // Two probe points show the mapping: logical (0, 0) gives the origin in device pixels, and the
  // distance to (7200, 7200) gives the scale of each axis. This relies on a mapping that is linear
  // and not rotated.
  explicit LogicalUnits(void* dc) {
    uint32_t error = 0;
    dpi_[0] = ExApi_GetDeviceCaps(dc, 88, &error);
    dpi_[1] = ExApi_GetDeviceCaps(dc, 90, &error);
    platform::gdi::Point points[2] = {{0, 0}, {kSpan, kSpan}};
    ExApi_LPtoDP(dc, points, 2, &error);
    origin_[0] = points[0].x;
    origin_[1] = points[0].y;
    span_[0] = points[1].x - points[0].x;
    span_[1] = points[1].y - points[0].y;
  }
  int32_t x(int64_t units) const { return logical(units, 0); }
  int32_t y(int64_t units) const { return logical(units, 1); }

 private:
  static constexpr int32_t kSpan = 7200;
  int32_t logical(int64_t units, int axis) const {
    // At 600 dpi, 7200 units are 600 pixels; with origin 0 and a span of 1200 pixels that gives
    // 600 * 7200 / 1200 = 3600 logical units.
    const int64_t device = units * dpi_[axis] / 7200;
    // An axis without extent has no scale to divide by, so the device pixels are returned as they
    // are.
    if (span_[axis] == 0) return static_cast<int32_t>(device);
    return static_cast<int32_t>((device - origin_[axis]) * kSpan / span_[axis]);
  }
  int32_t dpi_[2];
  int64_t origin_[2];
  int64_t span_[2];
};

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqdmt110_mtsetmrg(ZqErrCtx* ctx, MergeState* s, const MergeForm* form) {
  // More than one cell needs bit 0 of the mode and a count within the limit: 4 cells with the bit
  // clear become 1.
  const uint16_t cells = (s->mode & 1) != 0 && s->cells >= 1 && s->cells <= kMergeCellLimit ? s->cells : 1;
  // A block with room enough is kept along with its recorded pages, so the set-up can run again
  // for each page of a sheet. A smaller one goes, and its page files with it.
  if (s->work != nullptr && s->cell_count < cells) zqdmt_mtfree(s);
  if (s->work == nullptr) {
    void* names = nullptr;
    void* list = nullptr;
    void* sheet = nullptr;
    // One allocation holds all three parts, so they are released together through `work` and never
    // singly.
    printplatform::ZqSpgetList parts[] = {{&names, kMergeName * cells},
                                          {&list, static_cast<uint32_t>(sizeof(MergeCell) * cells)},
                                          {&sheet, static_cast<uint32_t>(sizeof(PageSettings))},
                                          {nullptr, printplatform::kSpgetListEnd}};
    uint32_t error = 0;
    s->work = ExZqMemSpget(parts, &error);
    if (s->work == nullptr) return failed(ctx, result_code("21", 0x0000), "zqdmt110_mtsetmrg", "ExZqMemSpget", error);
    // The names must start empty, since zqdmt_mtdel unlinks every name in the block that is not.
    std::memset(names, 0, kMergeName * cells);
    std::memset(list, 0, sizeof(MergeCell) * cells);
    s->names = static_cast<char(*)[kMergeName]>(names);
    s->cell_list = static_cast<MergeCell*>(list);
    s->sheet_settings = static_cast<PageSettings*>(sheet);
    // This is the capacity of the block, while `cells` counts the cells of the current layout and
    // may be smaller.
    s->cell_count = cells;
    s->name_count = 0;
  }
  if (s->folder[0] == '\0') {
    uint32_t error = 0;
    ExZqFilGetTempPath(s->folder, &error);
  }
  // Half of the margin, 1417 units or about 5 mm, lies before the printable area on each axis.
  if (!s->device_margins) s->origin[0] = s->origin[1] = kMergeMargin / 2;
  s->cells = cells;
  // The first flag that matches picks the layout, so the order of these tests matters. Flags
  // 0x4008, for example, pass the first three and reach the paper layout as four-up.
  if ((s->flags & kMergeByForm) != 0) return zqdmt_MrgFormArea(s, form);
  if ((s->flags & kMergeScaled) != 0) return zqdmt_MrgScale(s, form);
  if ((s->flags & kMergeByKind) != 0) return zqdmt_MrgLayout(s, form);
  if ((s->flags & (kMergeTwoUp | kMergeFourUp)) != 0) return zqdmt_MrgPaperArea(s);
  s->cell_list[0] = {0, 0, s->sheet_width, s->sheet_length};
  return 0;
}

// The file is left empty for the recorder to open by name. The returned pointer lies in the work
// block: zqdmt_mtdel empties the name and zqdmt_mtfree ends its life.
extern "C" const char* zqdmt_NextPageFile(ZqErrCtx* ctx, MergeState* s) {
  if (s->work == nullptr || s->name_count >= s->cell_count) {
    failed(ctx, result_code("09", 0x30B0), "zqdmt_NextPageFile", nullptr, s->name_count);
    return nullptr;
  }
  char* name = s->names[s->name_count];
  // The serial is shared by all jobs of the process, hence atomic; the process id keeps processes
  // apart. Process 4321 with serial 7 gives ZQM4321_7.emf.
  static std::atomic<uint32_t> serial{0};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const int length = std::snprintf(name, kMergeName, "%s/ZQM%ld_%u.emf", s->folder, static_cast<long>(getpid()),
                                     static_cast<unsigned>(++serial));
    if (length < 0 || static_cast<uint32_t>(length) >= kMergeName) break;
    // A name that is there already, or a link, is never written through.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      // Counted only once the file exists, so a failed call leaves the same slot for the next one.
      ++s->name_count;
      return name;
    }
    // Only a taken name is worth another serial; other errors, such as a missing folder, end the
    // search.
    if (errno != EEXIST) break;
  }
  // Kept before the error calls below, which may change errno.
  const uint32_t error = static_cast<uint32_t>(errno);
  // The slot may hold the name of a file made by someone else; emptied, it is not unlinked by
  // zqdmt_mtdel.
  name[0] = '\0';
  failed(ctx, result_code("20", 0x30B0), "zqdmt_NextPageFile", "open", error);
  return nullptr;
}

extern "C" int32_t zqdmt221_mtprtwrt(ZqErrCtx* ctx, MergeState* s, void* dc, uint16_t cell) {
  if (cell >= s->name_count || cell >= s->cell_count) return failed(ctx, result_code("09", 0x30B0), "zqdmt221_mtprtwrt", nullptr, cell);
  uint32_t error = 0;
  void* metafile = ExApi_GetEnhMetaFile(s->names[cell], &error);
  if (metafile == nullptr) return failed(ctx, result_code("09", 0x30B0), "zqdmt221_mtprtwrt", "ExApi_GetEnhMetaFile", error);
  printplatform::EnhancedMetaHeader header{};
  ExApi_GetEnhMetaFileHeader(metafile, sizeof header, &header, &error);
  // The page's frame (hundredths of a millimetre) in 1/7200 inch.
  const int32_t page_w = static_cast<int32_t>((int64_t{header.frame.right} + 1) * 7200 / 2540);
  // A frame bottom of 29700 gives 29701 * 7200 / 2540 = 84191. Left and top are not subtracted, so
  // the frame is taken to start at 0.
  const int32_t page_h = static_cast<int32_t>((int64_t{header.frame.bottom} + 1) * 7200 / 2540);
  const MergeCell& c = s->cell_list[cell];
  // Cells are relative to the printable area; the origin moves them onto the sheet.
  const MediaRect area{c.left + s->origin[0], c.top + s->origin[1], c.right + s->origin[0], c.bottom + s->origin[1]};
  // Each merge bit gives its own placement bit: the page is fitted to its
  // cell with its aspect kept only when both say so; without the own-size
  // bit it fills the cell.
  uint32_t flags = 0;
  if ((s->flags & kMergeOwnSize) != 0) flags |= kPlaceOwnSize;
  if ((s->flags & kMergeNoAspect) == 0) flags |= kPlaceKeepAspect;
  MediaRect place{};
  MediaRect source{};
  place_picture(page_w, page_h, area, flags, place, source);
  const LogicalUnits units(dc);
  const platform::gdi::Rect rect{units.x(place.left), units.y(place.top), units.x(place.right), units.y(place.bottom)};
  const int32_t played = ExApi_PlayEnhMetaFile(dc, metafile, &rect, &error);
  // Released before the result is tested, so both paths free it; the null keeps the play's error
  // code from being overwritten.
  ExApi_DeleteEnhMetaFile(metafile, nullptr);
  if (played == 0) return failed(ctx, result_code("09", 0x30B0), "zqdmt221_mtprtwrt", "ExApi_PlayEnhMetaFile", error);
  return 0;
}

extern "C" int32_t zqdmt220_mtwrt(ZqErrCtx* ctx, MergeState* s, void* dc) {
  // With 2 remaining and 4 names, play starts at the third page; 0, 1 or a value not below the
  // name count starts at the first.
  const uint16_t first = s->remaining > 1 && s->remaining < s->name_count ? s->remaining : 0;
  for (uint16_t i = first; i < s->name_count; ++i) {
    if (zqdmt221_mtprtwrt(ctx, s, dc, i) == 0) {
      s->index = static_cast<uint16_t>(i + 1);
      continue;
    }
    // A cancelled status is kept for the caller; any other is replaced by "09".
    if (status_of(ctx->primary.code) != kStatusCancelled) set_error(ctx, result_code("09", 0x30B0), "zqdmt220_mtwrt");
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqdmt220_mtwrt err rtn", ctx, nullptr, 0);
    return -1;
  }
  return 0;
}

extern "C" void zqdmt_mtdel(MergeState* s) {
  // Runs over the whole capacity rather than the name count; cleared names make a second call
  // harmless. The block itself stays for the next sheet.
  for (uint16_t i = 0; s->names != nullptr && i < s->cell_count; ++i) {
    if (s->names[i][0] != '\0') ::unlink(s->names[i]);
    s->names[i][0] = '\0';
  }
  s->name_count = 0;
}

extern "C" void zqdmt_mtfree(MergeState* s) {
  // The files go first, because their names live in the block freed next.
  zqdmt_mtdel(s);
  if (s->work != nullptr) ExZqMemSpdel(s->work);
  s->work = nullptr;
  s->names = nullptr;
  s->cell_list = nullptr;
  s->sheet_settings = nullptr;
  s->cell_count = 0;
  s->active = 0;
}
