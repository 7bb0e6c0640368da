// libFuzzer target: metafile files loaded from arbitrary bytes and, when
// accepted, played onto a small page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::gdi;
  std::unique_ptr<Metafile> mf(metafile_from_bytes(std::string_view(reinterpret_cast<const char*>(data), size)));
  if (mf) {
    DeviceContext* page = DeviceContext::create_image(64, 48);
    mf->play(page, {0, 0, 64, 48});
    DeviceContext::destroy(page);
  }
  return 0;
}
