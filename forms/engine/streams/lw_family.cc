// The LW printer stream's routines as the stream routing gives them; the
// other routines go on to the XLSX, XML and PDF devices' families.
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
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    using R = DeviceRoutine;
    auto* device = static_cast<Devtbl*>(work);
    if (device == nullptr || device->library == nullptr || ditbl->prinf->device_type != kTypeLw)
      return next_.run(ctx, ditbl, work, routine, args);
    const auto* bytes = static_cast<const uint8_t*>(args.data);
    switch (routine) {
      // The text records of the command stream go through the character
      // layout from the device's current position; its runs come back as
      // `zqlwk_write`.
      case R::zqfchr100_devwrtmain:
      case R::zqfchr300_write:
        return layout_text_record(ctx, ditbl, &device->position[0], args, routine == R::zqfchr100_devwrtmain);
      case R::zqlwk_write: return zqlwk_write(ctx, ditbl, device, ditbl->char_table);
      case R::zqlwk_ksn: return bytes != nullptr && args.length >= 64 ? zqlwk_ksn(ctx, ditbl, device, bytes) : 0;
      case R::zqlwk_box: return bytes != nullptr && args.length >= 88 ? zqlwk_box(ctx, ditbl, device, bytes) : 0;
      case R::zqlwk_wrwbcd: return zqlwk_wrwbcd(ctx, ditbl, device, bytes, bytes != nullptr ? args.length : 0);
      case R::zqlwk_wrrbcd: return zqlwk_wrrbcd(ctx, ditbl, device, bytes, bytes != nullptr ? args.length : 0);
      case R::zqlwk_pgctl: return zqlwk_pgctl(ctx, ditbl, device);
      case R::zqlwk_pgset: return zqlwk_pgset(ctx, ditbl, device);
      case R::zqlwk_vdstr: return zqlwk_vdstr(ctx, ditbl, device);
      case R::zqlwk_vdget: return zqlwk_vdget(ctx, ditbl, device, args.name, args.value);
      case R::zqlwk_vdend: return zqlwk_vdend(ctx, ditbl, device);
      case R::zqlwk_vdwrt: {
        const char* file = nullptr;
        PdfImageArea area{};
        uint32_t flags = 0;
        if (!pdf_image_request(args.data, &file, &area, &flags)) return 0;
        const int32_t rectangle[4] = {area.left, area.top, area.right, area.bottom};
        return zqlwk_vdwrt(ctx, ditbl, device, rectangle, flags);
      }
      // The routines of the other devices.
      case R::zqfchr_lineattr: case R::zqfchr_emphasis:
      FORMENGINE_STREAM_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PDF_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XLSX_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XML_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PRINTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MEDIA_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MERGE_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_CHARACTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
        break;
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
