// Image items of a form: the picture file a record names (or the item's
// initial value), found in the printer information's media folder, loaded
// by the device, drawn into the item's box by the item's draw flags and
// released. An item without a name draws nothing; an item under record
// control is drawn only when record control comes first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/records/field_input.h"
#include "forms/engine/records/records.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqcvdcom";
constexpr size_t kNameLimit = 1040;
constexpr uint16_t kWriteDrawn = 0x3000;
constexpr uint32_t kOtherItem = result_code("42", 0x30A0);
constexpr uint32_t kNoSource = result_code("24", 0x30A2);
constexpr uint32_t kBothSources = result_code("24", 0x30A3);
constexpr int32_t kBitmapKind = 10;
constexpr uint8_t kOwnColour = 0x02;
constexpr uint32_t kScaledToBox = 0x04, kKeepAspect = 0x01, kCentred = 0x02, kOwnResolution = 0x10;

// Where the picture comes from (attribute byte 113, 128 plus the sub kind
// less one): 1 a file the record names, 2 picture data in the record.
int source_of(const form_model::PMedItem& item) { return ((item.drawing.attribute & 0x03) + 1) & 0x03; }

// How the picture fills the box: scaled to it (4), keeping its aspect
// unless bit 6 of attribute byte 113 is set (1), centred with bit 4 (2);
// at the session's image resolution with bit 0 of byte 117 (0x10).
uint32_t draw_flags(const form_model::PMedDrawingTail& tail) {
  uint32_t flags = kScaledToBox;
  if ((tail.attribute & 0x40) == 0) flags |= kKeepAspect;
  if ((tail.attribute & 0x10) != 0) flags |= kCentred;
  if ((tail.flags117 & 0x01) != 0) flags |= kOwnResolution;
  return flags;
}

// The picture's colour for the device while it is drawn (the session's
// image colour mode and colour bytes): the item's bytes 118 to 120 when
// bit 1 of byte 117 asks for them; none when bit 2 says so, and none by
// default, as the device information table keeps no default picture
// colour.
void take_image_colour(Zelct* s, const form_model::PMedDrawingTail& tail) {
  PdfSettings& pdf = s->ditbl->pdf;
  pdf.image_colour_mode = (tail.flags117 & kOwnColour) != 0 ? 1 : 0;
  std::memcpy(pdf.mask_colour, tail.colour, sizeof pdf.mask_colour);
}

// The item's box on the page: its line (moved with the group in forms
// that lay out groups), column, height and width.
ImageFileDraw box_of(const Zelct* s, const form_model::PMedItem& item, const char* file) {
  const int32_t* g = item.drawing.geometry;
  const int32_t top = g[0] + (group_layout(s) ? s->records.group_top : 0);
  const int32_t left = g[1];
  return {kImageFileDrawKind, file, left, top, left + g[3], top + g[2], draw_flags(item.drawing)};
}

// The picture file's name: the record's bytes at the item's place, or its
// initial value when that part of the record is all zero bytes and the
// session's initial-value mode is on; trailing blanks left out, in the
// system code. Empty when there is none.
std::string picture_name(const Zelct* s, const form_model::PMedItem& item) {
  const auto* data = static_cast<const uint8_t*>(s->data);
  const uint32_t at = item.head.data_offset;
  std::string name;
  if (data != nullptr && item.head.length != 0 && at < s->record_length) {
    const size_t length = std::min<size_t>({item.head.length, s->record_length - at, kNameLimit});
    name.assign(reinterpret_cast<const char*>(data + at), length);
  }
  // The initial value holds the field's length of bytes, not always closed
  // by a zero byte.
  if (name.find_first_not_of('\0') == std::string::npos)
    name = initial_value_of(s, item.head).substr(0, kNameLimit);
  name.resize(std::strlen(name.c_str()));
  if (s->code_type == kKindUnicode && s->prinf->device_type != kTypeSia && !name.empty()) {
    std::string system(name.size() * 2 + 2, '\0');
    uint32_t produced = 0, consumed = 0;
    static const uint8_t kSubstitute[] = {'_'};
    if (ExZqCodStrExtUniToSys(s->module, reinterpret_cast<uint8_t*>(system.data()),
                              reinterpret_cast<const uint8_t*>(name.data()), static_cast<int32_t>(name.size()),
                              kSubstitute, 1, &produced, &consumed) >= 0)
      name = system.substr(0, std::min<size_t>(produced, system.size()));
  }
  const size_t end = name.find_last_not_of(' ');
  name.resize(end == std::string::npos ? 0 : end + 1);
  return name;
}

// The picture loaded (continuous download on while it is fetched, then
// off on a stream device, else back to the page's mode, which a failure
// leaves too), drawn and released. A name of its own path is taken as it
// is, any other is looked for in the media folder. While the picture is
// loaded the error reports name it in place of the form.
int32_t draw_file(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem& item, const std::string& name) {
  Ditbl* ditbl = s->ditbl;
  void* work = s->device_work;
  char folder[kZqPathBuffer] = {};
  if (s->printer_info != nullptr) printerinfo_index::text(s->printer_info, "MEDIADIR", folder, sizeof folder);
  char path[kZqPathBuffer] = {};
  ExZqFilCreatePath(name[0] == '/' ? "" : folder, name.c_str(), "", path);
  const uint16_t by_suffix = kind_of_extension(path);
  const int32_t kind = by_suffix != kMediaUnknown ? by_suffix : kBitmapKind;
  char form_file[sizeof ctx->form_file];
  std::memcpy(form_file, ctx->form_file, sizeof form_file);
  std::snprintf(ctx->form_file, sizeof ctx->form_file, "%s", name.c_str());
  ExZqFilSetContDownload(s->module, 1);
  const bool loaded = zqfmd001_vdget(ctx, ditbl, work, path, kind) >= 0;
  ExZqFilSetContDownload(s->module, loaded && stream_device(ditbl) ? 0 : 2);
  if (!loaded) return step_failed(ctx, kSource, __LINE__, "zqcvd012_onevd", "zqfmd001_vdget");
  std::memcpy(ctx->form_file, form_file, sizeof form_file);
  const ImageFileDraw draw = box_of(s, item, path);
  take_image_colour(s, item.drawing);
  const int32_t drawn = zqfmd005_vdwrt(ctx, ditbl, work, &draw);
  ditbl->pdf.image_colour_mode = 0;
  if (drawn < 0) step_failed(ctx, kSource, __LINE__, "zqcvd012_onevd", "zqfmd005_vdwrt");
  if (zqfmd007_vddel(ctx, ditbl, work, &draw) < 0 && drawn >= 0)
    return step_failed(ctx, kSource, __LINE__, "zqcvd012_onevd", "zqfmd007_vddel");
  return drawn < 0 ? -1 : 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcvd106_vdseq(ZqErrCtx* ctx, Zelct* s) {
  if (drawing_skipped(s)) return 1;
  if (zqccm201_chk(ctx, s, 2) != 0) return step_failed(ctx, kSource, __LINE__, "zqcvd106_vdseq", "zqccm201_chk");
  s->records.write_flags |= kWriteDrawn;
  return 0;
}

extern "C" int32_t zqcvd012_onevd(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem* item) {
  RecordState& r = s->records;
  if (r.drawing != nullptr && r.drawing != item) {
    set_error(ctx, kOtherItem, "zqcvd012_onevd");
    return -1;
  }
  switch (source_of(*item)) {
    case 1: break;
    case 2:
      // Picture data carried in the record is not drawn by these devices:
      // the item is left out, as an item without a picture.
      return 0;
    case 3: set_error(ctx, kBothSources, "zqcvd012_onevd"); return -1;
    default: set_error(ctx, kNoSource, "zqcvd012_onevd"); return -1;
  }
  if ((item->drawing.flags116 & 0x01) != 0 &&
      (s->printer_info == nullptr || printerinfo_index::code(s->printer_info, printerinfo_index::kReccntlprior) != 1))
    return 0;
  const std::string name = picture_name(s, *item);
  if (name.empty()) return 0;
  // What the stream holds goes first; the page now has output.
  if (zqccm234_stmwt(ctx, s, 1) != 0)
    return step_failed(ctx, kSource, __LINE__, "zqcvd012_onevd", "zqccm234_stmwt");
  if (draw_file(ctx, s, *item, name) != 0) return -1;
  r.dev_written = 1;
  return 0;
}

extern "C" int32_t zqcvd000_vdwrt(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem* item) {
  const int32_t checked = zqcvd106_vdseq(ctx, s);
  if (checked != 0) return checked > 0 ? 0 : -1;
  if (item == nullptr || (s->records.field_kind != kClassDrawing && s->records.field_kind != kClassGroup)) return 0;
  ExZqModMediaLock();
  const int32_t result = zqcvd012_onevd(ctx, s, item);
  ExZqModMediaUnlock();
  if (result != 0) return step_failed(ctx, kSource, __LINE__, "zqcvd000_vdwrt", "zqcvd012_onevd");
  return 0;
}
