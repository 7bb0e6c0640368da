// Media files from the input through the device's load, draw and release:
// the first byte chooses a bitmap (".bmp"), a Windows metafile (".wmf") or
// a page file (".emf") name and how a bitmap is laid on; the rest is the
// file. Every file gets a status and nothing is read past it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "forms/engine/printer/fuzz/session_device.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/result/error_context.h"
#include "testing/temp_dir.h"

namespace {

struct Device : fuzz_device::ImageDevice {
  Device() : ImageDevice(64) {
    prinf.printer.raster_caps = formengine::kRasterBlockTransfer | formengine::kRasterStretchDib;
    folder = testing_support::temp_path("printer_media_fuzz." + std::to_string(getpid()));
  }
  std::string folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  if (size == 0) return 0;
  static const char* const kSuffixes[] = {".bmp", ".wmf", ".emf"};
  const std::string name = device.folder + kSuffixes[data[0] % 3];
  if (FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  // Bit 3 of the first byte lays a bitmap on with a transparent colour,
  // with bit 7 as well on a device that cannot stretch bitmaps (recorded).
  const bool keyed = (data[0] & 0x08) != 0;
  device.dev.transparent_on = keyed ? 1 : 0;
  device.dev.transparent_rgb[0] = device.dev.transparent_rgb[1] = device.dev.transparent_rgb[2] = 0;
  device.prinf.printer.raster_caps =
      keyed && (data[0] & 0x80) != 0 ? formengine::kRasterBlockTransfer
                                     : formengine::kRasterBlockTransfer | formengine::kRasterStretchDib;
  MediaRecord* media = zqfmd021_vdget(&ctx, &device.ditbl, &device.dev, name.c_str(), formengine::kMediaByExtension,
                                      nullptr, 0);
  if (media != nullptr) {
    const MediaRect area{0, 0, 600, 600};
    zqfmd025_vdwrt(&ctx, &device.ditbl, &device.dev, media, &area, data[0] & 0x1F7);
    zqfmd027_vddel(&ctx, &device.ditbl, &device.dev, media);
  } else if (formengine::status_of(ctx.primary.code) == 0) {
    __builtin_trap();  // a refused file always has a status
  }
  std::remove(name.c_str());
  return 0;
}
