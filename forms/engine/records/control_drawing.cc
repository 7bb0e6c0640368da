// Control writes that draw one free item: a line (GLIN), sent to the
// device as a line record, and an image file of the image folder (IMAG)
// drawn into its box.
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "forms/engine/byte_order.h"
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kLineData = 22;
constexpr uint8_t kLineCode = 34;
constexpr uint8_t kColoursMost = 32;
constexpr uint32_t kImageNameAt = 32;
constexpr uint32_t kImageNameMost = 1024;
constexpr uint32_t kImageHead = kImageNameAt;

uint8_t line_kind(uint8_t style) {
  static constexpr uint8_t kKinds[] = {1, 2, 4, 3, 5, 6, 7, 9};
  return style < sizeof kKinds ? kKinds[style] : 1;
}

int32_t media_type(uint8_t letter) {
  switch (letter) {
    case 'B': return 10;
    case 'J': return 12;
    case 'P': return 15;
    case 'V': return 6;
    default: return 0;
  }
}

// The corners of a box drawn as given (a fixed image) or ordered, a
// negative coordinate moved out of the page; false for a box of no area.
bool image_box(const ControlData& data, bool fixed, int32_t* box) {
  for (uint32_t i = 0; i < 4; ++i) box[i] = data.i32(4 * i);
  if (fixed) return true;
  for (int i = 0; i < 2; ++i) {
    if (box[i] > box[i + 2]) std::swap(box[i], box[i + 2]);
  }
  for (int i = 0; i < 4; ++i)
    if (box[i] < 0) box[i] = INT32_MAX;
  return box[0] != box[2] && box[1] != box[3];
}

uint32_t draw_flags(const ControlData& data, bool fixed) {
  uint32_t flags = fixed ? 0x104 : 4;
  if (!fixed) {
    if (data.byte(17) != 1) flags |= 1;
    if (data.byte(18) == 1) flags |= 2;
  }
  if (data.byte(25) == 1) flags |= 0x200;
  return flags;
}

// A merged layout by paper (2 or 4 pages to a sheet, no other layout bit)
// collects the fixed images for the sheet.
bool merged_sheet_collects(const Ditbl* ditbl) {
  const uint16_t flags = ditbl->merge.flags;
  return ditbl->merge.active != 0 && (flags & (kMergeTwoUp | kMergeFourUp)) != 0 && (flags & 0x3) == 0;
}

// The fixed image entered in the sheet's list with its box as given; a
// full list leaves it out.
void keep_for_sheet(Ditbl* ditbl, const ControlData& data, int32_t type, const char* path) {
  DeviceState& device = ditbl->device;
  if (device.fixed_image_count >= kFixedMediaLimit) return;
  FixedImage& image = device.fixed_images[device.fixed_image_count++];
  for (uint32_t i = 0; i < 4; ++i) image.box[i] = data.i32(4 * i);
  image.kind = static_cast<uint16_t>(type);
  image.flags = draw_flags(data, true);
  std::snprintf(image.name, sizeof image.name, "%s", path);
}

// The image's name in the system code without its trailing blanks: 0, or
// the detail of "42" that refuses it.
uint32_t image_name(Zelct* s, const ControlData& data, uint32_t length, char* name, size_t room) {
  const uint8_t* raw = data.at(kImageNameAt);
  bool zeros = true;
  for (uint32_t i = 0; i < length; ++i) zeros = zeros && raw[i] == 0;
  if (zeros) return 0x0093;
  size_t produced = 0;
  auto* out = reinterpret_cast<uint8_t*>(name);
  if (!control_to_system(s, raw, length, out, room - 1, &produced)) return 0x0092;
  produced = strnlen(name, produced);
  while (produced > 0 && name[produced - 1] == ' ') --produced;
  name[produced] = '\0';
  return produced == 0 ? 0x0092 : 0;
}

// The page holds output now: the page end and the close put it out.
void drawn_on_page(Zelct* s) {
  s->records.dev_written = 1;
  s->output_pending = 1;
}

}  // namespace

int32_t control_line(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr011_ctwt";
  const ControlData data(s);
  if (!data.has(0, kLineData)) return 0;
  if (control_page_start(ctx, s, kName) != 0) return -1;
  uint8_t command[67] = {};
  command[0] = kEsc;
  command[1] = kLineCode;
  uint8_t* line = command + 2;
  line[0] = line_kind(data.byte(20));
  line[1] = data.byte(21) >= kColoursMost ? 0 : data.byte(21);
  const int32_t width = data.i32(16);
  write_le32(line + 4, width == 0 ? 1 : width);
  write_le32(line + 8, 1);
  for (uint32_t i = 0; i < 4; ++i) write_le32(line + 48 + 4 * i, data.i32(4 * i));
  command[66] = kDel;
  if (zqfwr000_write(ctx, s->ditbl, &s->work, command, sizeof command) != 0)
    return control_step_failed(ctx, __LINE__, kName, "zqfwr000_write");
  drawn_on_page(s);
  return 0;
}

int32_t zqcwr334_imgfile(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr334_imgfile";
  const ControlData data(s);
  const uint32_t length = data.has(0, kImageHead) ? static_cast<uint32_t>(data.i32(28)) : 0;
  // The name must lie within the record: a shorter one gives no name.
  if (length == 0 || length > kImageNameMost || !data.has(kImageNameAt, length))
    return control_failed(ctx, "42", 0x0090, __LINE__, kName);
  uint8_t letter = data.byte(16);
  size_t produced = 0;
  uint8_t converted[16] = {};
  if (control_to_system(s, &letter, 1, converted, sizeof converted, &produced) && produced == 1) letter = converted[0];
  const int32_t type = media_type(letter);
  if (control_page_start(ctx, s, kName) != 0) return -1;
  const bool fixed = data.byte(24) != 0;
  // A fixed image belongs to the sheet's own layout: a stream device has
  // none.
  if (fixed && stream_device(s->ditbl)) return 0;
  char name[kImageNameMost * 4 + 1] = {};
  if (const uint32_t detail = image_name(s, data, length, name, sizeof name); detail != 0)
    return control_failed(ctx, "42", detail, __LINE__, kName);
  char folder[kZqPathBuffer] = {};
  printerinfo_index::text(s->printer_info, "MEDIADIR", folder, sizeof folder);
  char path[kZqPathBuffer] = {};
  ExZqFilCreatePath(folder, name, "", path);
  if (fixed && merged_sheet_collects(s->ditbl)) {
    keep_for_sheet(s->ditbl, data, type, path);
    drawn_on_page(s);
    return 0;
  }
  if (zqfmd001_vdget(ctx, s->ditbl, s->device_work, path, type) < 0)
    return control_step_failed(ctx, __LINE__, kName, "zqfmd001_vdget");
  int32_t box[4];
  ImageFileDraw draw{kImageFileDrawKind, path, 0, 0, 0, 0, draw_flags(data, fixed)};
  int32_t drawn = 0;
  if (image_box(data, fixed, box)) {
    draw.left = box[0];
    draw.top = box[1];
    draw.right = box[2];
    draw.bottom = box[3];
    drawn = zqfmd005_vdwrt(ctx, s->ditbl, s->device_work, &draw);
  }
  const int32_t released = zqfmd007_vddel(ctx, s->ditbl, s->device_work, &draw);
  if (drawn < 0) return control_step_failed(ctx, __LINE__, kName, "zqfmd005_vdwrt");
  if (released < 0) return control_step_failed(ctx, __LINE__, kName, "zqfmd007_vddel");
  drawn_on_page(s);
  return 0;
}

}  // namespace formengine
