// The drawing commands of figures and emphasis codes from arbitrary form
// data: a figure of any kind with any drawing bytes (styles, widths, end
// kinds, pattern and custom values, corners, fills, colours), the form's
// defaults, the device and the group's top; and an emphasis code over any
// area. Every command made must be one the command stream carries out:
// the records decode whole, only lines, boxes and dashes, and the device
// takes them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/records/figure_commands.h"

namespace {

using namespace formengine;

void check_records(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    StreamRecord r;
    if (!decode_record(bytes.data() + at, bytes.size() - at, &r)) std::abort();
    if (r.code != kCodeLine && r.code != kCodeBox && r.code != kCodeDash && r.code != kCodeDashDot) std::abort();
    if (r.code == kCodeLine || r.code == kCodeBox) {
      PdfLineStyle style;
      std::memcpy(&style, r.data + (r.code == kCodeBox ? 16 : 0), sizeof style);
      if (style.dash_count > 6) std::abort();
    }
    at += r.size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  static const auto ditbl = std::make_unique<Ditbl>();
  static const auto prinf = std::make_unique<Prinf>();
  static const auto work = std::make_unique<DeviceWork>();
  ditbl->prinf = prinf.get();
  ditbl->device_kind = in.ConsumeBool() ? kDeviceStream : kDeviceWindowsPrinter;
  prinf->features = in.ConsumeIntegral<uint32_t>();
  form_model::PMedConst form{};
  form.line_colour = in.ConsumeIntegral<uint16_t>();
  form.fill_colour = in.ConsumeIntegral<uint16_t>();
  form.fill_pattern = in.ConsumeIntegral<uint8_t>();
  form.line_width = in.ConsumeIntegral<uint16_t>();
  for (uint16_t& d : form.dashes) d = in.ConsumeIntegral<uint16_t>();
  const FigureTarget target{in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(),
                            in.ConsumeBool() ? &form : nullptr};
  form_model::PMedFigure figure{};
  static constexpr uint8_t kKinds[] = {form_model::kFigureLine, form_model::kFigureLine2, form_model::kFigureShape, 0};
  figure.head.kind = kKinds[in.ConsumeIntegral<uint8_t>() % 4];
  const std::vector<uint8_t> tail = in.ConsumeBytes<uint8_t>(sizeof figure.drawing);
  if (!tail.empty()) std::memcpy(&figure.drawing, tail.data(), tail.size());
  const int32_t top = in.ConsumeIntegral<int32_t>();
  std::vector<uint8_t> records;
  for (const bool outline : {false, true}) figure_records(target, figure, top, outline, &records);
  const std::string code = in.ConsumeBytesAsString(2) + "  ";
  int32_t area[4];
  for (int32_t& v : area) v = in.ConsumeIntegral<int32_t>();
  emphasis_records(code.data(), area, &records);
  check_records(records);
  // The writer carries every one of them out on a device of no routines.
  *work = DeviceWork{};
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  if (!records.empty() &&
      zqfwr000_write(&ctx, ditbl.get(), work.get(), records.data(), static_cast<uint32_t>(records.size())) != 0)
    std::abort();
  return 0;
}
