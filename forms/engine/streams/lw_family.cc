// The LW printer stream's routines by the names the stream routing gives
// them; the other names go on to the XLSX, XML and PDF devices' families.
#include <string_view>

#include "forms/engine/layout/text_record.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/xlsx/xlsx_device.h"
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

class LwFamily : public DeviceFamily {
 public:
  explicit LwFamily(DeviceFamily& next) : next_(next) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) override {
    const std::string_view name = routine;
    auto* device = static_cast<Devtbl*>(work);
    if (device == nullptr || device->library == nullptr || ditbl->prinf->device_type != kTypeLw)
      return next_.run(ctx, ditbl, work, routine, args);
    // The text records of the command stream go through the character
    // layout from the device's current position; its runs come back as
    // "zqlwk_write".
    if (name == "zqfchr100_devwrtmain" || name == "zqfchr300_write")
      return layout_text_record(ctx, ditbl, &device->position[0], args, name == "zqfchr100_devwrtmain");
    if (name.substr(0, 6) != "zqlwk_") return next_.run(ctx, ditbl, work, routine, args);
    const auto* bytes = static_cast<const uint8_t*>(args.data);
    if (name == "zqlwk_write") return zqlwk_write(ctx, ditbl, device, ditbl->char_table);
    if (name == "zqlwk_ksn") return bytes != nullptr && args.length >= 64 ? zqlwk_ksn(ctx, ditbl, device, bytes) : 0;
    if (name == "zqlwk_box") return bytes != nullptr && args.length >= 88 ? zqlwk_box(ctx, ditbl, device, bytes) : 0;
    if (name == "zqlwk_wrwbcd") return zqlwk_wrwbcd(ctx, ditbl, device, bytes, bytes != nullptr ? args.length : 0);
    if (name == "zqlwk_wrrbcd") return zqlwk_wrrbcd(ctx, ditbl, device, bytes, bytes != nullptr ? args.length : 0);
    if (name == "zqlwk_pgctl") return zqlwk_pgctl(ctx, ditbl, device);
    if (name == "zqlwk_pgset") return zqlwk_pgset(ctx, ditbl, device);
    if (name == "zqlwk_vdstr") return zqlwk_vdstr(ctx, ditbl, device);
    if (name == "zqlwk_vdget") return zqlwk_vdget(ctx, ditbl, device, args.name, args.value);
    if (name == "zqlwk_vdend") return zqlwk_vdend(ctx, ditbl, device);
    if (name == "zqlwk_vdwrt") {
      const char* file = nullptr;
      PdfImageArea area{};
      uint32_t flags = 0;
      if (!pdf_image_request(args.data, &file, &area, &flags)) return 0;
      const int32_t rectangle[4] = {area.left, area.top, area.right, area.bottom};
      return zqlwk_vdwrt(ctx, ditbl, device, rectangle, flags);
    }
    return next_.run(ctx, ditbl, work, routine, args);
  }

 private:
  DeviceFamily& next_;
};

}  // namespace

DeviceFamily& lw_family() {
  static LwFamily family(xlsx_family(xml_family(pdf_family())));
  return family;
}

}  // namespace formengine
