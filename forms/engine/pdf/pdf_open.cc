// The open of the PDF device: the device-table block, the code
// preparations, the libraries, the trial document and the real start.
#include <unistd.h>

#include <cstring>

#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/pdf/pdf_fonts.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/pdf/pdf_output.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kStartDetail = 0x4E10;
PdfDevtbl* zqpdf_GetSpace(ZqErrCtx* ctx, Ditbl* ditbl) {
  PdfDevtbl* device = nullptr;
  uint8_t* table_rest = nullptr;
  PdfDevtbl parts{};
  printplatform::ZqSpgetList list[] = {{&table_rest, kPdfTableSize},
                                       {&parts.overlay_control, kPdfOverlayControl},
                                       {&parts.work, kPdfWorkBuffer},
                                       {&parts.font_names[0], kPdfFaceName},
                                       {&parts.font_names[1], kPdfFaceName},
                                       {&parts.work2, kPdfWorkBuffer},
                                       {&parts.buffer32k, 32768},
                                       {&parts.buffer128, 128},
                                       {&parts.buffer288, 288},
                                       {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0E10), __FILE__, __LINE__, "zqpdf_GetSpace", "ExZqMemSpget", error);
    return nullptr;
  }
  device = reinterpret_cast<PdfDevtbl*>(table_rest);
  std::memset(device, 0, sizeof *device);
  std::memcpy(device->stream.eye_catcher, kDevtblEyeCatcher, sizeof kDevtblEyeCatcher);
  device->stream.allocation = handle;
  device->stream.session = ditbl->session;
  device->stream.module = ditbl->module;
  device->overlay_control = parts.overlay_control;
  std::memcpy(device->overlay_control, "OVLCTL", 7);
  device->work = parts.work;
  device->font_names[0] = parts.font_names[0];
  device->font_names[1] = parts.font_names[1];
  device->work2 = parts.work2;
  device->buffer32k = parts.buffer32k;
  device->buffer128 = parts.buffer128;
  device->buffer288 = parts.buffer288;
  std::memcpy(device->document, ditbl->stream.file, sizeof device->document);
  device->start = ditbl->stream.env;
  if (zqpdf_vdstr(ctx, device) != 0) {
    ExZqMemSpdel(handle);
    return nullptr;
  }
  return device;
}

// Start modes of the extended start by the code kind; UCS-2 output is
// mode 4 whatever the session's code.
int32_t start_mode(const Ditbl* ditbl) {
  if (pdf_unicode_output(ditbl)) return 4;
  switch (ditbl->session->code_type) {
    case 1: return 1;
    case 2: return 3;
    case 16: return 4;
    default: return 0;
  }
}

// The document start. The trial's start comes before the library's
// version is known: only the real start needs the newer library's bit.
int32_t start_document(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, bool version_known) {
  std::memset(device->context, 0, sizeof device->context);
  int32_t result = 0;
  if (ditbl->pdf.extended_start == 1) {
    auto entry = reinterpret_cast<Meta2PdfInitFL>(device->entries[kPdfInitFL]);
    if (entry == nullptr || (version_known && (ditbl->prinf->stream_output.caps1_option & 0x80) == 0)) {
      stream_failure(ctx, result_code("13", 0x0E10), __FILE__, __LINE__, "zqpdf_StartPdf", kPdfEntryNames[kPdfInitFL]);
      return -1;
    }
    const int32_t mode = start_mode(ditbl);
    result = pdf_locked(device, [&] { return entry(device->context, mode, device->start); });
    if (result != 0) return pdf_call_failure(ctx, result, kStartDetail, __FILE__, __LINE__, "zqpdf_StartPdf", kPdfInitFL);
  } else {
    auto entry = reinterpret_cast<Meta2PdfInitF>(device->entries[kPdfInitF]);
    result = pdf_locked(device, [&] { return entry(device->context, device->start); });
    if (result != 0) return pdf_call_failure(ctx, result, kStartDetail, __FILE__, __LINE__, "zqpdf_StartPdf", kPdfInitF);
  }
  device->finished_pages = 0;
  return 0;
}

}  // namespace

int32_t zqpdf_StartPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  return start_document(ctx, ditbl, device, true);
}

// The trial document: one page of 72 by 72 points written to a new file
// beside the output file, which is removed again; the output file itself
// is not touched.
int32_t zqpdf_ChkOutPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  char trial[kPdfPathBuffer] = {};
  const char* output = device->document;
  char work_name[kPdfPathBuffer] = {};
  if (output[0] == '\0') {
    uint32_t error = 0;
    if (ExZqFilGetTempPath(work_name, &error) != 0) {
      stream_failure(ctx, result_code("18", 0x0E20), __FILE__, __LINE__, "zqpdf_ChkOutPdf", "ExZqFilGetTempPath", error);
      return -1;
    }
    std::strncat(work_name, "zqd.pdf", sizeof work_name - std::strlen(work_name) - 1);
    output = work_name;
  }
  if (pdf_temporary_beside(ctx, output, kStartDetail, "zqpdf_ChkOutPdf", trial) != 0) return -1;
  if (start_document(ctx, ditbl, device, false) != 0) {
    unlink(trial);
    return -1;
  }
  static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  auto begin = reinterpret_cast<Meta2PdfBpag>(device->entries[kPdfBpag]);
  auto end = reinterpret_cast<Meta2PdfEpag>(device->entries[kPdfEpag]);
  const PdfEntry writer = device->entries[kPdfQgogo] != nullptr ? kPdfQgogo : kPdfGogo;
  auto write = reinterpret_cast<Meta2PdfGogo>(device->entries[writer]);
  PdfEntry failed = kPdfBpag;
  int32_t result = pdf_locked(device, [&] { return begin(device->context, 1, kIdentity, 72, 72); });
  if (result == 0) {
    failed = kPdfEpag;
    result = pdf_locked(device, [&] { return end(device->context); });
  }
  // The document is handed back to the library by its write in any case.
  const int32_t written = pdf_locked(device, [&] { return write(device->context, trial); });
  if (result == 0 && written != 0) {
    failed = writer;
    result = written;
  }
  unlink(trial);
  if (result != 0) return pdf_call_failure(ctx, result, kStartDetail, __FILE__, __LINE__, "zqpdf_ChkOutPdf", failed);
  return 0;
}

void zqpdf_release(PdfDevtbl* device) {
  zqpdf_ReleaseFonts(device);
  zqpdf_FreeBarcode(device);
  zqpdf_vdend(device);
  ExZqMemSpdel(device->stream.allocation);
}

}  // namespace formengine

using namespace formengine;

extern "C" PdfDevtbl* zqpdf_open(ZqErrCtx* ctx, Ditbl* ditbl) {
  // UCS-2 texts reach the library only in a document started for them.
  if (pdf_unicode_output(ditbl)) ditbl->pdf.extended_start = 1;
  PdfDevtbl* device = zqpdf_GetSpace(ctx, ditbl);
  if (device == nullptr) return nullptr;
  if (zqpdf_OpenCode(ctx, ditbl, device) != 0) {
    zqpdf_CloseCode(device);
    zqpdf_release(device);
    return nullptr;
  }
  if (zqpdf_LoadAsp(ctx, ditbl, device) != 0 || zqpdf_LoadPdf(ctx, ditbl, device) != 0) {
    zqpdf_FreePdf(device);
    zqpdf_FreeAsp(device);
    zqpdf_CloseCode(device);
    zqpdf_release(device);
    return nullptr;
  }
  // Calls are serialised until the version is known. The version is asked
  // after the trial document, whose start gives the library its start
  // file (where the library's settings are).
  zqpdf_serialise(device);
  const bool started = zqpdf_ChkOutPdf(ctx, ditbl, device) == 0;
  if (started) zqpdf_apply_version(ditbl, device);
  if (!started || zqpdf_StartPdf(ctx, ditbl, device) != 0 || zqpdf_InitFontTbl(ctx, ditbl, device) != 0) {
    zqpdf_CloseCode(device);
    zqpdf_FreeAsp(device);
    zqpdf_FreePdf(device);
    zqpdf_release(device);
    return nullptr;
  }
  return device;
}
