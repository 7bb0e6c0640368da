// The close of the PDF device: the document is written through a new
// file beside the output file and renamed into place, then the libraries,
// the conversions and the work areas are released.
#include <unistd.h>

#include <cstring>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/pdf/pdf_output.h"
#include "forms/engine/pdf/pdf_overlays.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint32_t kWriteDetail = 0x4E20;

int32_t zqpdf_EndPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  if ((device->flags & kPdfPageOpen) != 0)
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqpdf_EndPdf", ctx, "META2PDF_epag", 0);
  if (device->finished_pages == 0) return 0;
  if (device->document[0] == '\0' && pdf_unique_output(ctx, device->document) != 0) return -1;
  DocumentReplacement replacement(device->document);
  if (replacement.begin(ctx, kWriteDetail, "zqpdf_EndPdf") != 0) return -1;
  auto write = reinterpret_cast<Meta2PdfGogo>(device->entries[kPdfGogo]);
  const int32_t written = pdf_locked(device, [&] { return write(device->context, replacement.fresh_name()); });
  if (written != 0)
    return pdf_call_failure(ctx, written, kWriteDetail, __FILE__, __LINE__, "zqpdf_EndPdf", kPdfGogo);
  // A cancelled job, or one whose document is not wanted, leaves the
  // output file as it was.
  if ((ditbl->flags & kDitblCancel) != 0 || ditbl->session->cancelled != 0 || device->delete_document != 0) return 0;
  if (replacement.commit(ctx, kWriteDetail, "zqpdf_EndPdf") != 0) return -1;
  ZqLogTrc_DownloadFile(ctx, kResourceDocument, device->document);
  return 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqpdf_close(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  if (device == nullptr) return 0;
  // The releases cannot fail: the result is the document's write.
  const int32_t result = zqpdf_EndPdf(ctx, ditbl, device);
  zqpdf_FreePdf(device);
  zqpdf_FreeOverlays(device);
  zqpdf_FreeAsp(device);
  zqpdf_CloseCode(device);
  zqpdf_release(device);
  return result;
}
