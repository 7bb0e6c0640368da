// The library's bar code modes set before a symbol is drawn: quiet zones
// that are not printed, split QR Code symbols, the customer bar adjustment
// of the payment code and Code 128's application identifiers.
#include <cstring>

#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

// Sends the library the modes that a symbol needs before its size is asked and it is drawn. Quiet
// zones and QR parts depend on the single symbol and are sent afresh where they apply. The payment
// adjustment and the Code 128 mode depend on session options, so barcode_modes on the device
// remembers what was sent and saves repeated calls. A mode is recorded only after the library
// accepts it, so a failed call is tried again with the next symbol.
constexpr int kCode128Identifiers = 240;   // BAREAN128AI
constexpr int kAdjustDots = 241;           // BARCONVENIDOT
constexpr int kAdjustPattern = 242;        // BARCONVENIPATTERN
constexpr int kAdjustAsked = 247;          // BARCORRECT
constexpr int kSplitQr = 259;              // PDFBARQRPART
constexpr uint8_t kSplitsQr = 0x01;        // output description byte after the options

// `barcode_modes`: [0] 1 + the last Code 128 mode sent, [1] 1 once the
// adjustment is sent.
constexpr int kCode128Mode = 0;
// Both bytes read 0 as long as nothing was sent, which is why the Code 128 mode is stored plus
// one.
constexpr int kAdjustSent = 1;

// A missing session or printer info counts as option value 0.
int32_t code_of(const Ditbl* ditbl, int index) {
  const PrintInfTbl* info = ditbl->session != nullptr ? ditbl->session->printer_info : nullptr;
  return info != nullptr ? info->codes[index] : 0;
}

int32_t missing(ZqErrCtx* ctx, const char* routine, PdfEntry entry) {
  return pdf_bar_status(ctx, result_code("9M", 0x3EF1), routine, kPdfEntryNames[entry]);
}

int32_t adjust(ZqErrCtx* ctx, const Ditbl* ditbl, PdfDevtbl* device) {
  static const char* const kRoutine = "zqpdf076_BcdModeChg";
  const int32_t dots = code_of(ditbl, kAdjustDots);
  const int32_t pattern = code_of(ditbl, kAdjustPattern);
  const bool given = dots > 0 || pattern > 0;
  if (!given) {
    // Nothing to send is an error only when the job explicitly asks for the adjustment.
    if (code_of(ditbl, kAdjustAsked) == 1)
      return pdf_bar_status(ctx, result_code("9K", 0x0EF1), kRoutine, kRoutine);
    return 0;
  }
  if (device->barcode_modes[kAdjustSent] != 0) return 0;
  auto entry = reinterpret_cast<Meta2PdfEancvsadj>(device->entries[kPdfEancvsadj]);
  if (entry == nullptr) return missing(ctx, kRoutine, kPdfEancvsadj);
  int32_t values[8] = {};
  // A pattern takes precedence and leaves the values at zero. Otherwise dots 2 gives -2, 2 four
  // times over, sent with mode 0.
  if (pattern <= 0)
    for (int i = 0; i < 8; ++i) values[i] = i % 2 == 0 ? -dots : dots;
  const int32_t result = pdf_locked(device, [&] { return entry(device->context, pattern > 0 ? pattern : 0, values); });
  if (result != 0) return pdf_bar_failure(ctx, {kPdfEancvsadj, 0x0EF2, 0x0EF6, 0, 0x3EF3}, result, kRoutine);
  device->barcode_modes[kAdjustSent] = 1;
  return 0;
}

int32_t code128_mode(ZqErrCtx* ctx, const Ditbl* ditbl, PdfDevtbl* device) {
  static const char* const kRoutine = "zqpdf076_BcdModeChg";
  // On unless the option is exactly 1, so an unset option turns the handling on.
  const int32_t on = code_of(ditbl, kCode128Identifiers) != 1 ? 1 : 0;
  // Stored as 1 for off and 2 for on, so the first symbol never matches the initial 0.
  if (device->barcode_modes[kCode128Mode] == on + 1) return 0;
  auto entry = reinterpret_cast<Meta2Pdf20cai>(device->entries[kPdf20cai]);
  if (entry == nullptr) return missing(ctx, kRoutine, kPdf20cai);
  const int32_t result = pdf_locked(device, [&] { return entry(device->context, on); });
  if (result != 0) return pdf_bar_failure(ctx, {kPdf20cai, 0x0EF3, 0x0EF7, 0, 0x3EF4}, result, kRoutine);
  device->barcode_modes[kCode128Mode] = static_cast<uint8_t>(on + 1);
  return 0;
}

}  // namespace

int32_t zqpdf075_BcdChkNonPrt(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol) {
  static const char* const kRoutine = "zqpdf075_BcdChkNonPrt";
  if (!pdf_newer_library(ditbl)) return 0;
  auto entry = reinterpret_cast<Meta2PdfV80kab>(device->entries[kPdfV80kab]);
  if (entry == nullptr) return missing(ctx, kRoutine, kPdfV80kab);
  // Reads a flag set by zqpdf073_BcdAttr and so must run after it. The mode is on for symbols the
  // library doesn't size, and is sent for each symbol because neighbours may differ.
  const int32_t on = (symbol.attr.flags & kBarLibrarySizes) == 0 ? 1 : 0;
  const int32_t result = pdf_locked(device, [&] { return entry(device->context, on); });
  if (result != 0) return pdf_bar_failure(ctx, {kPdfV80kab, 0x0EF1, 0x0EF5, 0, 0x3EF2}, result, kRoutine);
  return 0;
}

int32_t zqpdf_BcdQrParts(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol) {
  static const char* const kRoutine = "zqpdf070_wrrbcd";
  // Tested by type, not kind, so a QR Code redrawn as PDF417, with type 0x40, is left out.
  if (symbol.type != 0x400 && symbol.type != 0x800) return 0;
  // Needs both the library, whose bit zqpdf_version_caps sets from version 10010 on, and the
  // session's option.
  if ((ditbl->prinf->stream_output.after_last & kSplitsQr) == 0 || code_of(ditbl, kSplitQr) != 1) return 0;
  auto entry = reinterpret_cast<Meta2PdfQRQR>(device->entries[kPdfQRQR]);
  if (entry == nullptr) return missing(ctx, kRoutine, kPdfQRQR);
  // Head byte 22 is inverted on the way: 0 there tells the library that this is the last part.
  const int32_t last = symbol.head[22] == 0 ? 1 : 0;
  const int32_t result = pdf_locked(device, [&] { return entry(device->context, symbol.head[21], last); });
  if (result != 0) return pdf_bar_failure(ctx, {kPdfQRQR, 0x0EF4, 0x0EF8, 0, 0x3EF5}, result, kRoutine);
  return 0;
}

int32_t zqpdf076_BcdModeChg(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol) {
  // With the older library both settings are passed over, including the error for an adjustment
  // asked for without values.
  if (!pdf_newer_library(ditbl)) return 0;
  if (symbol.kind == 10) return adjust(ctx, ditbl, device);
  if (symbol.kind == 9) return code128_mode(ctx, ditbl, device);
  return 0;
}

}  // namespace formengine
