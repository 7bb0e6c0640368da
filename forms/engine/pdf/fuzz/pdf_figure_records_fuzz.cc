// Ruled lines and boxes of any record (every line, border and fill kind,
// any radii, dash counts past the six lengths, corners in any order)
// drawn by the PDF device on library entries that check what they get
// and answer as the input says, missing entries among them. Each call
// gets at most six dashes and a path that fits its table.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

#include "forms/engine/pdf/fuzz/fuzz_tables.h"
#include "forms/engine/pdf/pdf_drawing.h"

namespace {

using namespace formengine;

FuzzedDataProvider* input = nullptr;

int32_t answer() { return input->remaining_bytes() > 0 && input->ConsumeIntegral<uint8_t>() % 8 == 0 ? -3 : 0; }

// Dash lengths are the record's (a library refuses those below 0); only
// their count is the device's.
void check_line(const Meta2PdfLineAttr* line) {
  if (line == nullptr || line->dash_count < 0 || line->dash_count > 6) std::abort();
  if (line->dash_count > 0 && line->dashes == nullptr) std::abort();
}

int32_t lnes(void*, const Meta2PdfLineAttr* line, int32_t count, const Meta2PdfPosition* points) {
  check_line(line);
  if (count < 2 || count > 4 || points == nullptr) std::abort();
  return answer();
}

int32_t rect(void*, const Meta2PdfLineAttr* line, const Meta2PdfFillAttr* fill, const Meta2PdfPosition* first,
             const Meta2PdfPosition* second) {
  check_line(line);
  if (fill == nullptr || fill->pattern < -1 || fill->pattern > 9 || first == nullptr || second == nullptr)
    std::abort();
  return answer();
}

int32_t arc(Meta2PdfPosition* curve, const Meta2PdfPosition* centre, const Meta2PdfPosition* start,
            const Meta2PdfPosition* end, double, int32_t) {
  if (curve == nullptr || centre == nullptr || start == nullptr || end == nullptr) std::abort();
  for (int i = 0; i < 4; ++i) curve[i] = *start;
  return answer();
}

int32_t path(void*, const Meta2PdfLineAttr* line, const Meta2PdfFillAttr* fill, int32_t, int32_t count,
             const Meta2PdfPathElement* elements) {
  check_line(line);
  if (fill == nullptr || count < 0 || count > 32 || elements == nullptr) std::abort();
  for (int i = 0; i < count; ++i)
    if (elements[i].type < kPathMove || elements[i].type > kPathClose) std::abort();
  return answer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  input = &provider;
  static Zelct session{};
  static uint8_t colours[176 * 4];
  session.colour_table = colours;
  static PdfDevtbl device{};
  fuzzing::DeviceTables tables(&session, &device);
  Ditbl& ditbl = tables.ditbl;
  tables.prinf.stream_output.caps1 = provider.ConsumeIntegral<uint16_t>();
  ditbl.pdf.density_patterns = provider.ConsumeIntegral<uint8_t>() & 1;
  const uint8_t missing = provider.ConsumeIntegral<uint8_t>();
  device.entries[kPdfLnes] = (missing & 1) != 0 ? nullptr : reinterpret_cast<void*>(lnes);
  device.entries[kPdfRect] = (missing & 2) != 0 ? nullptr : reinterpret_cast<void*>(rect);
  device.entries[kPdfArctocurve] = (missing & 4) != 0 ? nullptr : reinterpret_cast<void*>(arc);
  device.entries[kPdfPath] = (missing & 8) != 0 ? nullptr : reinterpret_cast<void*>(path);
  ZqErrCtx ctx{};
  while (provider.remaining_bytes() > 0) {
    if (provider.ConsumeBool()) {
      PdfLineRequest line{};
      const std::vector<uint8_t> bytes = provider.ConsumeBytes<uint8_t>(sizeof line);
      if (!bytes.empty()) std::memcpy(&line, bytes.data(), bytes.size());
      zqpdf_ksn(&ctx, &ditbl, &device, &line);
    } else {
      PdfBoxRequest box{};
      const std::vector<uint8_t> bytes = provider.ConsumeBytes<uint8_t>(sizeof box);
      if (!bytes.empty()) std::memcpy(&box, bytes.data(), bytes.size());
      // Border kinds and fills near the tables are the interesting ones.
      box.border_kind = static_cast<uint16_t>(box.border_kind % 20);
      zqpdf_box(&ctx, &ditbl, &device, &box);
    }
  }
  return 0;
}
