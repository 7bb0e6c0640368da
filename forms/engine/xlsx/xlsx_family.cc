// The XLSX device's routines as the stream routing gives them; the other
// routines go on to the next family.
#include "forms/engine/layout/text_record.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

class XlsxFamily : public DeviceFamily {
 public:
  explicit XlsxFamily(DeviceFamily& next) : next_(next) {}
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    using R = DeviceRoutine;
    auto* device = reinterpret_cast<XlsxDevtbl*>(work);
    if (device == nullptr || ditbl->prinf->device_type != kTypeXlsx) return next_.run(ctx, ditbl, work, routine, args);
    switch (routine) {
      // The text records of the command stream go through the character
      // layout, which writes each placed run as a cell.
      case R::zqfchr100_devwrtmain:
      case R::zqfchr300_write:
        return layout_text_record(ctx, ditbl, &device->stream.position[0], args, routine == R::zqfchr100_devwrtmain);
      case R::zqxlsx_pgctl: return zqxlsx_pgctl(ctx, ditbl, device);
      case R::zqxlsx_pgset: return zqxlsx_pgset(ctx, ditbl, device);
      case R::zqxlsx_close: return zqxlsx_close(ctx, ditbl, device);
      case R::zqxlsx_BookClose:
        zqxlsx_AbortClose(ctx, ditbl, device);
        return 0;
      // Hyperlink text has no place in a book.
      case R::zqxlsx_linktext: return 0;
      case R::zqxlsx_ksn:
        return args.length >= sizeof(PdfLineRequest) ? zqxlsx_ksn(ctx, ditbl, device, static_cast<const PdfLineRequest*>(args.data)) : 0;
      case R::zqxlsx_box:
        return args.length >= sizeof(PdfBoxRequest) ? zqxlsx_box(ctx, ditbl, device, static_cast<const PdfBoxRequest*>(args.data)) : 0;
      case R::zqxlsx_SetPartition:
        if (args.length < sizeof(XlsxPartitionInfo)) break;
        return zqxlsx_SetPartition(ctx, ditbl, device, *static_cast<const XlsxPartitionInfo*>(args.data));
      case R::zqxlsx_write:
        if (args.length < sizeof(XlsxTextField) || ditbl->char_table == nullptr) break;
        return zqxlsx_write(ctx, ditbl, device, ditbl->char_table, *static_cast<const XlsxTextField*>(args.data));
      // The routines of the other devices, and the media fetch the book
      // has no images for.
      case R::zqxlsx_vdget: case R::zqfchr_lineattr: case R::zqfchr_emphasis:
      FORMENGINE_STREAM_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_LW_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PDF_ROUTINES(FORMENGINE_ROUTINE_CASE)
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

DeviceFamily& xlsx_family(DeviceFamily& next) {
  static XlsxFamily family(next);
  return family;
}

}  // namespace formengine
