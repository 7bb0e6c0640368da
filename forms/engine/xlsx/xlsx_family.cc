// The XLSX device's routines by the names the stream routing gives them;
// the other names go on to the next family.
#include <string_view>

#include "forms/engine/layout/text_record.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

class XlsxFamily : public DeviceFamily {
 public:
  explicit XlsxFamily(DeviceFamily& next) : next_(next) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) override {
    const std::string_view name = routine;
    auto* device = reinterpret_cast<XlsxDevtbl*>(work);
    if (device == nullptr || ditbl->prinf->device_type != kTypeXlsx) return next_.run(ctx, ditbl, work, routine, args);
    // The text records of the command stream go through the character
    // layout, which writes each placed run as a cell.
    if (name == "zqfchr100_devwrtmain" || name == "zqfchr300_write")
      return layout_text_record(ctx, ditbl, &device->stream.position[0], args, name == "zqfchr100_devwrtmain");
    if (name.substr(0, 7) != "zqxlsx_") return next_.run(ctx, ditbl, work, routine, args);
    if (name == "zqxlsx_pgctl") return zqxlsx_pgctl(ctx, ditbl, device);
    if (name == "zqxlsx_pgset") return zqxlsx_pgset(ctx, ditbl, device);
    if (name == "zqxlsx_close") return zqxlsx_close(ctx, ditbl, device);
    if (name == "zqxlsx_BookClose") {
      zqxlsx_AbortClose(ctx, ditbl, device);
      return 0;
    }
    // Hyperlink text has no place in a book.
    if (name == "zqxlsx_linktext") return 0;
    if (name == "zqxlsx_ksn")
      return args.length >= sizeof(PdfLineRequest) ? zqxlsx_ksn(ctx, ditbl, device, static_cast<const PdfLineRequest*>(args.data)) : 0;
    if (name == "zqxlsx_box")
      return args.length >= sizeof(PdfBoxRequest) ? zqxlsx_box(ctx, ditbl, device, static_cast<const PdfBoxRequest*>(args.data)) : 0;
    if (name == "zqxlsx_SetPartition" && args.length >= sizeof(XlsxPartitionInfo))
      return zqxlsx_SetPartition(ctx, ditbl, device, *static_cast<const XlsxPartitionInfo*>(args.data));
    if (name == "zqxlsx_write" && args.length >= sizeof(XlsxTextField) && ditbl->char_table != nullptr)
      return zqxlsx_write(ctx, ditbl, device, ditbl->char_table, *static_cast<const XlsxTextField*>(args.data));
    return next_.run(ctx, ditbl, work, routine, args);
  }

 private:
  DeviceFamily& next_;
};

}  // namespace

DeviceFamily& xlsx_family(DeviceFamily& next) {
  static XlsxFamily family(next);
  return family;
}

}  // namespace formengine
