// The PDF device's routines by the names the stream routing gives them;
// the routines it does not have yet are the quiet family's.
#include <string_view>

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {
namespace {

class PdfFamily : public DeviceFamily {
 public:
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) override {
    const std::string_view name = routine;
    auto* device = reinterpret_cast<PdfDevtbl*>(work);
    if (device != nullptr && ditbl->prinf->device_type == kTypePdf) {
      if (name == "zqpdf_pgset") return zqpdf_pgset(ctx, ditbl, device);
      if (name == "zqpdf_pgctl") return zqpdf_pgctl(ctx, ditbl, device);
      if (name == "zqpdf_close") return zqpdf_close(ctx, ditbl, device);
    }
    return quiet_family().run(ctx, ditbl, work, routine, args);
  }
};

}  // namespace

DeviceFamily& pdf_family() {
  static PdfFamily family;
  return family;
}

}  // namespace formengine
