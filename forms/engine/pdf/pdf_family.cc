// The PDF device's routines as the stream routing gives them; the
// routines it does nothing for are the quiet family's.
#include <cstring>

#include "forms/engine/layout/text_record.h"
#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/pdf/pdf_bookmarks.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/pdf/pdf_text.h"

namespace formengine {
namespace {

// The media write of a request: the file the last fetch split into the
// media block, drawn into the request's rectangle.
int32_t image_write(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const DeviceArgs& args) {
  const char* file = nullptr;
  PdfImageArea area{};
  uint32_t flags = 0;
  const StreamMedia* media = stream_media(&device->stream);
  if (media == nullptr || media->image_type == 0 || !pdf_image_request(args.data, &file, &area, &flags)) {
    stream_failure(ctx, result_code("42", 0x3ED2), __FILE__, __LINE__, "zqpdf_vdwrt", "zqpdf_ImageKind");
    return -1;
  }
  return zqpdf_vdwrt(ctx, ditbl, device, media, area, flags);
}

// The faces the field names (its half-width and full-width face
// attributes in the session's device work area) into the device table's
// font-name buffers.
void take_field_faces(const Ditbl* ditbl, PdfDevtbl* device) {
  const DeviceWork& work = ditbl->session->work;
  const char* faces[2] = {work.ank_face, work.kanji_face};
  for (int which = 0; which < 2; ++which) {
    const size_t length = strnlen(faces[which], sizeof work.ank_face);
    std::memcpy(device->font_names[which], faces[which], length);
    device->font_names[which][length] = '\0';
  }
}

// A field write gives its text attributes as the record.
const PdfTextField* text_field(const DeviceArgs& args) {
  return args.length >= sizeof(PdfTextField) ? static_cast<const PdfTextField*>(args.data) : nullptr;
}

// A field's text (`zqpdf_write`); output on an open page takes a waiting
// bookmark first.
int32_t write_text(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) {
  auto* device = reinterpret_cast<PdfDevtbl*>(work);
  if (pdf_take_bookmark(ctx, ditbl, device) != 0) return -1;
  const PdfTextField* field = text_field(args);
  if (field == nullptr) return quiet_family().run(ctx, ditbl, work, routine, args);
  return zqpdf_write(ctx, ditbl, device, ditbl->char_table, *field);
}

// The output routines other than a field's text: on an open page each
// takes a waiting bookmark first.
int32_t write_output(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, DeviceRoutine routine, const DeviceArgs& args) {
  using R = DeviceRoutine;
  if (pdf_take_bookmark(ctx, ditbl, device) != 0) return -1;
  switch (routine) {
    case R::zqpdf_vdwrt: return image_write(ctx, ditbl, device, args);
    // Lines and boxes come as their records; a link as its area, the
    // address (UTF-8) as the name.
    case R::zqpdf_ksn:
      if (args.length < sizeof(PdfLineRequest)) break;
      return zqpdf_ksn(ctx, ditbl, device, static_cast<const PdfLineRequest*>(args.data));
    case R::zqpdf_box:
      if (args.length < sizeof(PdfBoxRequest)) break;
      return zqpdf_box(ctx, ditbl, device, static_cast<const PdfBoxRequest*>(args.data));
    case R::zqpdf_linktext:
      if (args.length < sizeof(PdfLinkArea) || args.name == nullptr) break;
      return zqpdf_linktext(ctx, ditbl, device, args.name, static_cast<const PdfLinkArea*>(args.data));
    // The text records of the command stream go through the character
    // layout, from the device's current position.
    case R::zqfchr100_devwrtmain:
    case R::zqfchr300_write:
      return layout_text_record(ctx, ditbl, &device->stream.position[0], args, routine == R::zqfchr100_devwrtmain);
    default: break;
  }
  return quiet_family().run(ctx, ditbl, device, routine, args);
}

class PdfFamily : public DeviceFamily {
 public:
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    using R = DeviceRoutine;
    auto* device = reinterpret_cast<PdfDevtbl*>(work);
    if (device == nullptr || ditbl->prinf->device_type != kTypePdf)
      return quiet_family().run(ctx, ditbl, work, routine, args);
    switch (routine) {
      case R::zqpdf_write: return write_text(ctx, ditbl, work, routine, args);
      case R::zqpdf_pgset: return zqpdf_pgset(ctx, ditbl, device);
      case R::zqpdf_pgctl: return zqpdf_pgctl(ctx, ditbl, device);
      case R::zqpdf_close: return zqpdf_close(ctx, ditbl, device);
      case R::zqpdf_vdstr: return zqpdf_vdstr(ctx, device);
      case R::zqpdf_vdend:
        zqpdf_vdend(device);
        return 0;
      // A fetch the device cannot draw answers 1: the stream layer reports it.
      case R::zqpdf_ImageKind: return zqpdf_ImageKind(ctx, ditbl, device, args.value) != nullptr ? 0 : 1;
      case R::zqpdf_vdwrt:
      case R::zqpdf_ksn:
      case R::zqpdf_box:
      case R::zqpdf_linktext:
      case R::zqfchr100_devwrtmain:
      case R::zqfchr300_write:
        return write_output(ctx, ditbl, device, routine, args);
      // An area bar code comes as its command: the head and the data.
      case R::zqpdf070_wrrbcd:
        return zqpdf070_wrrbcd(ctx, ditbl, device, static_cast<const uint8_t*>(args.data), args.length);
      case R::zqfchrspl_charinfo: {
        const PdfTextField* field = text_field(args);
        if (field == nullptr || ditbl->char_table == nullptr) break;
        take_field_faces(ditbl, device);
        zqpdf_SelectFont(ditbl, device, *field);
        zqpdf_SetFontMetrics(ditbl, device, *field, ditbl->char_table);
        return 0;
      }
      // The routines the PDF device does nothing for.
      case R::zqfchr_charinfo: case R::zqfwr_CharWrite: case R::zqfchr_GetGlyphFile: case R::zqfchr_lineattr:
      case R::zqfchr_emphasis:
      FORMENGINE_STREAM_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_LW_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XLSX_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XML_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PRINTER_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MEDIA_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_MERGE_ROUTINES(FORMENGINE_ROUTINE_CASE)
        break;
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
