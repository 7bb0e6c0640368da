// The load and release of a medium: the kind from the caller or the file's
// extension, a bitmap file read whole and checked, an enhanced metafile
// (the drawing layer's page file) opened; Windows metafiles, which the
// drawing layer cannot play, are recognised by their heads and refused.
#include <cstring>

#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/members/drawing_records.h"

namespace formengine {
namespace {

constexpr uint32_t kReadAccess = 0;           // the service's read mode
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kNormalFile = 0x80;
constexpr uint32_t kReadPiece = 65534;
// Checked before the memory is requested, so a huge file is refused without an allocation of its
// size.
constexpr uint32_t kMediaFileLimit = 256u << 20;
constexpr size_t kInfoSize = sizeof(printplatform::BitmapInfoHeader);

// The load helpers report through here, so their failures are traced under zqfmd021_vdget and each
// needs only to return false.
void media_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value = 0) {
  set_error(ctx, code, callee, value);
  device_trace(ctx, "zqfmd021_vdget", callee, line, value);
}

// Loading a kind outside this group makes zqfmd021_vdget turn the device's transparent_on off;
// these four leave it as it is.
bool transparent_kind(uint16_t kind) {
  return kind == kMediaTiff || kind == kMediaBitmap || kind == kMediaPng || kind == kMediaGif;
}

// The whole file in a memory block of the record.
bool read_whole(ZqErrCtx* ctx, WinDevtbl* dev, MediaRecord* media) {
  uint32_t error = 0;
  void* file = ExZqFilUrlCreateFile(dev->module, media->name, kReadAccess, kShareRead, kOpenExisting, kNormalFile, 0,
                                    &error);
  // Both null and -1 are taken as a failed open.
  if (file == nullptr || file == reinterpret_cast<void*>(intptr_t{-1})) {
    media_failure(ctx, result_code("42", 0x02A4), "ExZqFilUrlCreateFile", __LINE__, error);
    return false;
  }
  uint32_t size = 0, high = 0;
  bool ok = ExZqFilUrlGetFileSize(dev->module, file, &size, &high, &error) == 0;
  // A nonzero high part means 4 GiB or more, which size alone would not show.
  if (!ok || high != 0 || size > kMediaFileLimit) {
    media_failure(ctx, result_code("42", 0x02A5), "ExZqFilUrlGetFileSize", __LINE__, error);
    ExZqFilUrlCloseHandle(dev->module, file, &error);
    return false;
  }
  if (size == 0) {
    media_failure(ctx, result_code("44", 0x02AF), "ExZqFilUrlGetFileSize", __LINE__);
    ExZqFilUrlCloseHandle(dev->module, file, &error);
    return false;
  }
  // The block belongs to the record from here on. Later failures leave it in place, as
  // zqfmd021_vdget releases the whole record; only the file handle must be closed on each way out.
  media->file_memory = ExZqMemAlloc(size, &error);
  media->file = media->file_memory != nullptr ? static_cast<uint8_t*>(ExZqMemLock(media->file_memory, &error)) : nullptr;
  if (media->file == nullptr) {
    media_failure(ctx, result_code("21", 0x02AA), "ExZqMemAlloc", __LINE__, error);
    ExZqFilUrlCloseHandle(dev->module, file, &error);
    return false;
  }
  // Reads in pieces of at most 65534 bytes: 100000 bytes take one of 65534 and one of 34466. A
  // failed or short read ends the loop, since count must equal the piece asked for.
  for (uint32_t done = 0; done < size && ok;) {
    const uint32_t piece = size - done < kReadPiece ? size - done : kReadPiece;
    uint32_t count = 0;
    ok = ExZqFilUrlReadFile(dev->module, media->file + done, piece, &count, file, nullptr, &error) == 0 && count == piece;
    // The detail tells a read that delivered nothing (0x02A6) from one that stopped partway
    // (0x02A7).
    if (!ok) media_failure(ctx, result_code("42", count == 0 ? 0x02A6 : 0x02A7), "ExZqFilUrlReadFile", __LINE__, error);
    done += count;
  }
  ExZqFilUrlCloseHandle(dev->module, file, &error);
  media->file_size = size;
  return ok;
}

// A bitmap file: checked, its header made the 40-byte form the drawing
// calls take (a 12-byte header's 3-byte colours widened to 4).
bool read_bitmap(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, MediaRecord* media) {
  if (!read_whole(ctx, dev, media)) return false;
  BitmapFacts facts;
  // The code below copies the colour table and trusts the row offset without further tests, so
  // this check must come first.
  if (const uint16_t detail = check_bitmap(media->file, media->file_size, facts); detail != 0) {
    media_failure(ctx, result_code("42", detail), "zqfmd_chkbmp", __LINE__, facts.header_size);
    return false;
  }
  uint32_t error = 0;
  // The check allows at most 256 colours, so this sum stays small.
  const uint32_t info_size = static_cast<uint32_t>(kInfoSize + 4 * facts.colours);
  media->info_memory = ExZqMemAlloc(info_size, &error);
  auto* info = media->info_memory != nullptr ? static_cast<uint8_t*>(ExZqMemLock(media->info_memory, &error)) : nullptr;
  if (info == nullptr) {
    media_failure(ctx, result_code("21", 0x02AA), "ExZqMemAlloc", __LINE__, error);
    return false;
  }
  // Zeroing supplies what is not set below: no compression, and a zero fourth byte in each colour,
  // since only three bytes per colour are copied.
  std::memset(info, 0, info_size);
  auto* header = reinterpret_cast<printplatform::BitmapInfoHeader*>(info);
  header->size = kInfoSize;
  header->width = facts.width;
  // The header keeps the sign, which tells the drawing call the row order, while the record's
  // height is made positive for placement.
  header->height = facts.height;
  header->planes = 1;
  header->bit_count = facts.bit_count;
  header->colours_used = facts.colours;
  const uint8_t* table = media->file + 14 + facts.header_size;
  for (uint32_t i = 0; i < facts.colours; ++i) std::memcpy(info + kInfoSize + 4 * i, table + (facts.header_size == 12 ? 3 : 4) * i, 3);
  media->info = info;
  media->bits_offset = facts.bits_offset;
  media->width = facts.width;
  // The negation cannot overflow: check_bitmap has refused heights of more than 2^28 rows.
  media->height = facts.height < 0 ? -facts.height : facts.height;
  const PrinterSettings& settings = settings_of(ditbl);
  const bool preview = (settings.display_out & 0x01) != 0;
  // 11811 pixels per metre give exactly 300 by the rounded form, (11811 * 254 + 5000) / 10000, but
  // 302 by the plain division by 39. The exact form needs its setting and is not used for preview.
  // Zero or negative values become 0, meaning unknown.
  auto dpi = [&](int32_t per_metre) {
    if (per_metre <= 0) return 0;
    if (settings.exact_bmp_reso == 1 && !preview) return static_cast<int32_t>((int64_t{per_metre} * 254 + 5000) / 10000);
    return per_metre / 39;
  };
  media->x_resolution = dpi(facts.x_per_metre);
  media->y_resolution = dpi(facts.y_per_metre);
  // The default steps in only when both axes are unknown, so a file giving one axis keeps it and
  // the other stays 0.
  if (media->x_resolution == 0 && media->y_resolution == 0 && settings.default_image_reso[0] != 0xFFFF &&
      settings.default_image_reso[0] != 0) {
    media->x_resolution = settings.default_image_reso[0];
    media->y_resolution = settings.default_image_reso[1];
  }
  return true;
}

// An enhanced metafile: the drawing layer's page file, its frame giving
// the size at the device's resolution.
bool read_enhanced(ZqErrCtx* ctx, MediaRecord* media) {
  uint32_t error = 0;
  media->picture = ExApi_GetEnhMetaFile(media->name, &error);
  if (media->picture == nullptr) {
    media_failure(ctx, result_code("42", 0x02A1), "ExApi_GetEnhMetaFile", __LINE__, error);
    return false;
  }
  media->metafile_form = 2;
  printplatform::EnhancedMetaHeader header{};
  // An unreadable header or unusable frame does not fail the load; width and height stay 0 and the
  // picture later fills its area.
  if (ExApi_GetEnhMetaFileHeader(media->picture, sizeof header, &header, &error) != 0 && header.frame.right != 0 &&
      header.frame.bottom != 0 && header.millimetres.cx > 0 && header.millimetres.cy > 0) {
    // Pixels over millimetres times 25.4 give dots per inch: 4800 pixels across 203 mm make 121920
    // / 203 = 600. The frame is in hundredths of a millimetre, 2540 to the inch, so a frame 5080
    // wide is then 1200 pixels.
    media->x_resolution = static_cast<int32_t>(int64_t{header.device.cx} * 254 / 10 / header.millimetres.cx);
    media->y_resolution = static_cast<int32_t>(int64_t{header.device.cy} * 254 / 10 / header.millimetres.cy);
    const int64_t fw = header.frame.right - header.frame.left, fh = header.frame.bottom - header.frame.top;
    media->width = static_cast<int32_t>((fw < 0 ? -fw : fw) * media->x_resolution / 2540);
    media->height = static_cast<int32_t>((fh < 0 ? -fh : fh) * media->y_resolution / 2540);
  }
  return true;
}

// A Windows metafile by its head: placeable and plain metafiles are
// recognised and refused (the drawing layer plays its own page files
// only); anything else is tried as one of those.
bool read_metafile(ZqErrCtx* ctx, MediaRecord* media) {
  // A name ending in EMF skips the look at the head and is opened directly, though the caller gave
  // a Windows metafile kind.
  if (kind_of_extension(media->name) == kMediaEnhanced) return read_enhanced(ctx, media);
  uint8_t head[22] = {};
  size_t got = 0;
  // A file that cannot be opened leaves got at 0, which metafile_head answers with kOther;
  // read_enhanced then makes the attempt and reports the error.
  if (FILE* f = std::fopen(media->name, "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  PlaceableBox box;
  const MetafileHead kind = metafile_head(head, got, box);
  if (kind != MetafileHead::kOther) {
    if (kind == MetafileHead::kPlaceable && box.units_per_inch > 0) {
      media->width = box.width;
      media->height = box.height;
      media->x_resolution = media->y_resolution = box.units_per_inch;
    }
    media_failure(ctx, result_code("42", 0x02A1), "ExApi_SetMetaFileBitsEx", __LINE__);
    return false;
  }
  return read_enhanced(ctx, media);
}

}  // namespace

void release_media(WinDevtbl*, MediaRecord* media) {
  uint32_t error = 0;
  // Works on a half-loaded record too, because the fields start as zero and are filled only when
  // something is owned. The record's own block goes last, as it holds the other handles; the
  // pointer is dead afterwards.
  if (media->picture != nullptr) ExApi_DeleteEnhMetaFile(media->picture, &error);
  if (media->info_memory != nullptr) ExZqMemFree(media->info_memory);
  if (media->file_memory != nullptr) ExZqMemFree(media->file_memory);
  ExZqMemFree(media->allocation);
}

}  // namespace formengine

using namespace formengine;

extern "C" MediaRecord* zqfmd021_vdget(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, uint16_t kind,
                                       uint16_t* kind_out, uint8_t flag) {
  uint32_t error = 0;
  MemHandle handle = ExZqMemAlloc(sizeof(MediaRecord), &error);
  auto* media = handle != nullptr ? static_cast<MediaRecord*>(ExZqMemLock(handle, &error)) : nullptr;
  if (media == nullptr) {
    // The record was never usable here, so its handle is freed directly instead of through
    // release_media.
    if (handle != nullptr) ExZqMemFree(handle);
    media_failure(ctx, result_code("21", 0x02A5), "ExZqMemAlloc", __LINE__, error);
    return nullptr;
  }
  // Must precede anything that can fail, since release_media decides by null pointers what there
  // is to free.
  std::memset(media, 0, sizeof *media);
  media->allocation = handle;
  media->flag = flag;
  // A null name becomes an empty one, whose extension is unknown; a name longer than the buffer is
  // cut.
  std::snprintf(media->name, sizeof media->name, "%s", name != nullptr ? name : "");
  const uint16_t by_extension = kind_of_extension(media->name);
  // With this bit set the extension alone decides: 0x8000 and "logo.PNG" give kMediaPng, and an
  // unknown extension is an error.
  if ((kind & kMediaByExtension) != 0) {
    if (by_extension == kMediaUnknown) {
      media_failure(ctx, result_code("24", 0x02A1), "Other Media Type", __LINE__);
      release_media(dev, media);
      return nullptr;
    }
    // Under extension_kind 1 a known extension overrides the caller: kind 10 with "scan.tif" is
    // loaded as kind 6. An unknown one leaves the caller's kind.
    kind = by_extension;
  } else if (settings_of(ditbl).extension_kind == 1 && by_extension != kMediaUnknown) {
    kind = by_extension;
  }
  media->kind = kind;
  if (!transparent_kind(kind)) dev->transparent_on = 0;
  bool ok = true;
  switch (kind) {
    case kMediaMetafile:
    case kMediaWindowsMetafile: ok = read_metafile(ctx, media); break;
    // These kinds are not opened here; zqfmd025_vdwrt converts them from the stored name, so a
    // missing file shows up only at drawing.
    case kMediaTiff:
    case kMediaConverted:
    case kMediaPng:
    case kMediaGif: break;
    case kMediaBitmap: ok = read_bitmap(ctx, ditbl, dev, media); break;
    case kMediaEnhanced: ok = read_enhanced(ctx, media); break;
    default:
      media_failure(ctx, result_code("24", 0x02A0), "Other Media Type", __LINE__, kind);
      ok = false;
  }
  // The single release point for the readers' failures, which is why they return without freeing
  // anything of the record.
  if (!ok) {
    release_media(dev, media);
    return nullptr;
  }
  // Written only on success; after a null return the caller's variable is unchanged.
  if (kind_out != nullptr) *kind_out = kind;
  return media;
}

extern "C" int32_t zqfmd027_vddel(ZqErrCtx*, Ditbl*, WinDevtbl* dev, MediaRecord* media) {
  // Null is accepted and does nothing, so a caller may pass on the result of a failed load.
  if (media != nullptr) release_media(dev, media);
  return 0;
}
