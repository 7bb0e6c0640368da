// The XML device's routines by the names the device dispatch gives them
// ("zqxml_open", "zqxml_read", "zqxml_write", "zqxml_getinf",
// "zqxml_close") in an XML session; other names go on to the next family.
#include <string_view>

#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

class XmlFamily : public DeviceFamily {
 public:
  explicit XmlFamily(DeviceFamily& next) : next_(next) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) override {
    const std::string_view name = routine;
    if (ditbl->prinf->device_type != kTypeXml || name.substr(0, 6) != "zqxml_")
      return next_.run(ctx, ditbl, work, routine, args);
    if (name == "zqxml_open") {
      Devxml* opened = zqxml_open(ctx, ditbl);
      if (args.opened != nullptr) *args.opened = opened;
      return opened != nullptr ? 0 : -1;
    }
    auto* dev = static_cast<Devxml*>(work);
    if (name == "zqxml_read") return zqxml_read(ctx, ditbl, dev);
    if (name == "zqxml_write") return zqxml_write(ctx, ditbl, dev);
    if (name == "zqxml_getinf") return zqxml_getinf(ctx, ditbl, dev);
    if (name == "zqxml_close") return zqxml_close(ctx, ditbl, dev);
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
