// The XML device's routines as the device dispatch gives them
// (`zqxml_open`, `zqxml_read`, `zqxml_write`, `zqxml_getinf`,
// `zqxml_close`) in an XML session; other routines go on to the next
// family.
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

class XmlFamily : public DeviceFamily {
 public:
  explicit XmlFamily(DeviceFamily& next) : next_(next) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    using R = DeviceRoutine;
    if (ditbl->prinf->device_type != kTypeXml) return next_.run(ctx, ditbl, work, routine, args);
    auto* dev = static_cast<Devxml*>(work);
    switch (routine) {
      case R::zqxml_open: return answer_open(zqxml_open(ctx, ditbl), args);
      case R::zqxml_read: return zqxml_read(ctx, ditbl, dev);
      case R::zqxml_write: return zqxml_write(ctx, ditbl, dev);
      case R::zqxml_getinf: return zqxml_getinf(ctx, ditbl, dev);
      case R::zqxml_close: return zqxml_close(ctx, ditbl, dev);
      // The routines of the other devices.
      FORMENGINE_STREAM_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_LW_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PDF_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XLSX_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PRINTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MEDIA_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MERGE_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_CHARACTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_TEXT_ROUTINES(FORMENGINE_ROUTINE_CASE)
        break;
    }
    return next_.run(ctx, ditbl, work, routine, args);
  }

 private:
  DeviceFamily& next_;
};

}  // namespace

DeviceFamily& xml_family(DeviceFamily& next) {
  static XmlFamily family(next);
  return family;
}

}  // namespace formengine
