// Device command streams from arbitrary bytes: byte 0 chooses the device
// kind (bit 0 stream), a character-grid printer (bit 1), every feature
// (bit 2) and the output switches (bits 3 and 4); the rest is the stream,
// copied into a buffer of exactly its size so that the sanitizer sees any
// read past it. Button images go to a folder of the fuzzer's own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/session/session_block.h"
#include "testing/temp_dir.h"

namespace {

struct Device {
  Device() {
    folder = testing_support::new_temp_folder("command-stream-fuzz");
    setenv("ZELDTMP", folder.c_str(), 1);
    ditbl = std::make_unique<formengine::Ditbl>();
    prinf = std::make_unique<formengine::Prinf>();
    work = std::make_unique<formengine::DeviceWork>();
    ditbl->prinf = prinf.get();
  }
  ~Device() {
    ZqCtl_ButtonDelete(ditbl.get());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  std::unique_ptr<formengine::Ditbl> ditbl;
  std::unique_ptr<formengine::Prinf> prinf;
  std::unique_ptr<formengine::DeviceWork> work;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Device device;
  formengine::Ditbl* ditbl = device.ditbl.get();
  const uint8_t choice = data[0];
  ditbl->device_kind = (choice & 1) ? formengine::kDeviceStream : formengine::kDeviceWindowsPrinter;
  ditbl->device.prt_class = (choice & 2) ? 3 : 0;
  device.prinf->features = (choice & 4) ? 0xFFFFFFFF : 0;
  ditbl->device.out_off = (choice & 8) ? 1 : 0;
  ditbl->device.fit_check = (choice & 16) ? 1 : 0;
  *device.work = formengine::DeviceWork{};
  std::vector<uint8_t> stream(data + 1, data + size);
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  const int32_t result = zqfwr000_write(&ctx, ditbl, device.work.get(), stream.empty() ? nullptr : stream.data(),
                                        static_cast<uint32_t>(stream.size()));
  if (result != 0 && result != -1) std::abort();
  if (result == -1 && formengine::status_of(ctx.primary.code) == formengine::kSuccess) std::abort();
  return 0;
}
