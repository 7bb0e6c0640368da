// Character runs from the input on a 600 dpi printer page: the attribute
// sets of both width classes, the page rotation and alignment, and entries
// of any kind, length, code (plane characters of any plane, 4-byte codes,
// double-byte characters cut in half), pitch and reduction; the field is
// measured and then written in runs of any start and count, and its codes
// go through the output converters without their libraries. Nothing is
// read or written past the entries or the device's buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/fuzz/font_device.h"
#include "forms/engine/printer/codes/output_code.h"

namespace {

// The fuzz device with the run buffers, in the page's coordinate system
// (1/1440 inch, y down).
struct Device : fuzz_device::FontDevice {
  Device() {
    ditbl.session = &session;
    session.ditbl = &ditbl;
    session.module = module;
    dev.char_buffers = buffers.get();
    uint32_t error = 0;
    ExApi_SetMapMode(dc, 8, &error);
    ExApi_SetWindowExtEx(dc, 1440, 1440, nullptr, &error);
    ExApi_SetViewportExtEx(dc, 600, 600, nullptr, &error);
  }
  std::unique_ptr<formengine::CharBuffers> buffers = std::make_unique<formengine::CharBuffers>();
};

// The input read from the front; zeros once it is used up.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int16_t word() {
    const uint8_t low = byte();
    return static_cast<int16_t>(low | byte() << 8);
  }
};

formengine::CharAttrSet attributes(Reader& in) {
  formengine::CharAttrSet a{};
  a.size = static_cast<int16_t>(in.word() & 0x0FFF);
  const int16_t angles[] = {0, 90, 180, 270, 45};
  a.angle = angles[in.byte() % 5];
  a.scale_mode = in.byte();
  a.emphasis = in.byte();
  a.size_flags = in.byte();
  a.scale_h = in.byte() & 7;
  a.scale_v = in.byte() & 7;
  a.vertical = in.byte() & 1;
  a.pitch_flags = in.byte();
  a.pitch = static_cast<uint16_t>(in.word());
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  formengine::WinDevtbl& dev = device.dev;
  Reader in{data, size};
  dev.ank_attr = attributes(in);
  dev.kanji_attr = attributes(in);
  dev.rotation = in.byte() & 3;
  device.ditbl.printer.top_align = in.byte() & 1;
  dev.field_font_kind = in.byte() & 3;
  dev.field_gothic = in.byte() & 1;
  // The field's faces: none, or a vertical-writing face (drawn down the line).
  const uint8_t faces = in.byte();
  std::snprintf(dev.ank_face, sizeof device.ank, "%s", (faces & 1) != 0 ? "@IPAGothic" : "");
  std::snprintf(dev.kanji_face, sizeof device.kanji, "%s", (faces & 2) != 0 ? "@IPAGothic" : "");
  dev.scale_x = in.byte() & 0x7F;
  dev.scale_y = in.byte() & 0x7F;
  const uint8_t mixed = in.byte();
  const uint8_t reduction = in.byte();

  std::vector<formengine::ZqCharEntry> entries;
  while (in.size > 0 && entries.size() < 64) {
    formengine::ZqCharEntry e{};
    const uint8_t shape = in.byte();
    e.kind = shape & 3;
    const uint8_t lengths[] = {1, 2, 4, 0};
    e.length = lengths[(shape >> 2) & 3];
    e.code_flags = shape & formengine::kRunWholeCode;
    for (uint8_t& b : e.code) b = in.byte();
    e.pitch = static_cast<uint16_t>(in.word());
    e.reduction = in.byte();
    entries.push_back(e);
  }
  formengine::ZqCharRun run{};
  run.entries = entries.data();
  run.total = static_cast<int32_t>(entries.size());
  for (const auto& e : entries) (e.kind == 0 ? run.ank_count : run.jpn_count) += 1;
  run.mixed = mixed;
  run.reduction = reduction & 1;
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  zqfwr_CalcCharBox(&ctx, &device.ditbl, &dev, &run, &dev.ank_attr, formengine::kClassAnk);
  zqfwr_CalcCharBox(&ctx, &device.ditbl, &dev, &run, &dev.kanji_attr, formengine::kClassKanji);
  if (run.ank_count > 0) zqfwr_SetAnkCharInfo(&ctx, &device.ditbl, &dev, &run);
  if (run.jpn_count > 0) zqfwr_SetJpnCharInfo(&ctx, &device.ditbl, &dev, &run);
  // Runs of any start and count, those past the field among them.
  for (int32_t first = 0; first <= run.total; first += 1 + (reduction >> 5)) {
    run.first = first;
    run.count = (mixed >> 4) + 1;
    run.x = 7200 + first * 100;
    run.y = 7200;
    zqfwr_CharWrite(&ctx, &device.ditbl, &dev, &run);
  }
  // The codes through the converters: without their libraries every one
  // gives its substitute or is copied.
  for (const auto& e : entries) {
    uint8_t out[16];
    CodeRequest r{static_cast<uint8_t>(e.code[0] % 8), static_cast<uint8_t>(e.code[1] % 8), e.code,
                  static_cast<int32_t>(e.length), out, 0, 0, sizeof out};
    if (e.kind == 0) formengine::convert_ank(&device.ditbl, &dev, &r);
    else formengine::convert_jpn(&device.ditbl, &dev, &r);
  }
  zqfwr_ReleaseFont(&dev, &device.fonts);
  return 0;
}
