// Overlays of any name and content through the device's overlay entry and
// output: the first byte chooses the output mode (kept metafile, drawn,
// drawn too) and whether overlay errors are tolerated; then comes the
// overlay's name up to a NUL (a name leading out of the folder, a group,
// a member, anything), and the rest is the file FUZZ.OVD of the overlay
// folder, which the name may find (a damaged overlay, an empty group,
// member counts of 0 to 255, members naming anything). Every failure
// leaves a status; nothing is read past a file or a name.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/fuzz/session_device.h"
#include "forms/engine/result/error_context.h"
#include "testing/temp_dir.h"

namespace {

constexpr size_t kNameLimit = 64;

struct Device : fuzz_device::ImageDevice {
  Device() : ImageDevice(256) {
    // The overlay libraries the device loads and unloads stay mapped, so
    // that the fuzzer's coverage of them can be read after each input.
    for (const char* library : {"libbackdroploader.so", "libbackdroppaint.so", "libbackdropcore.so"})
      dlopen(library, RTLD_NOW | RTLD_NODELETE);
    folder = testing_support::temp_path("overlay_reads_fuzz." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::strcpy(ditbl.device.page.overlay_folder, folder.c_str());
    dev.ovlctl = &ovlctl;
    dev.passthrough = commands;
    std::strcpy(printer_name, "Alpha");
    dev.printer_name = printer_name;
    ditbl.printer.draw_mode = 1;
    prinf.device_type = 1;
    ZqErrCtx ctx{};
    Zqccm_ErrInit(&ctx);
    zqfwr_SetMapping(&ctx, &ditbl, &dev);  // the page's units, as page control sets them
  }
  ~Device() { std::filesystem::remove_all(folder); }
  std::string folder;
  formengine::OverlayControl ovlctl{};
  uint8_t commands[65535]{};
  char printer_name[16]{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  if (size == 0) return 0;
  static const uint8_t kModes[] = {formengine::kOvlMetafile, formengine::kOvlDrawn, formengine::kOvlDrawnToo};
  const uint8_t choice = data[0];
  const uint8_t* rest = data + 1;
  const size_t left = size - 1;
  const size_t name_length = std::min<size_t>(kNameLimit, std::find(rest, rest + left, 0) - rest);
  const std::string name(reinterpret_cast<const char*>(rest), name_length);
  const size_t body = std::min(left, name_length + 1);
  const std::string file = device.folder + "/FUZZ.OVD";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(rest + body, 1, left - body, f);
    std::fclose(f);
  }
  formengine::OverlayEntry& entry = device.ovlctl.entries[0];
  std::memset(entry.name, 0, sizeof entry.name);
  std::memcpy(entry.name, name.data(), name.size());
  device.ovlctl.count = 1;
  device.ovlctl.current = 0;
  device.ditbl.device.overlay_mode = kModes[choice % 3];
  device.ditbl.device.overlay_defer = (choice & 0x10) != 0 ? 1 : 0;
  device.ditbl.device.overlay_flags = formengine::kOverlayLoad;
  device.ditbl.device.page_suppressed = 0;
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  const int32_t entered = zqfvd094_ovlent(&ctx, &device.ditbl, &device.dev, 1);
  const int32_t output = entered == 0 ? zqfvd032_ovget(&ctx, &device.ditbl, &device.dev) : 0;
  if ((entered != 0 || output != 0) && formengine::status_of(ctx.primary.code) == 0)
    __builtin_trap();  // a failure always has a status
  formengine::release_overlay_device(&device.dev);
  device.ditbl.device.overlay_flags = 0;
  std::remove(file.c_str());
  return 0;
}
