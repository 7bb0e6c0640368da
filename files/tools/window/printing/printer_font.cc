/*
 * Chooses the font of the print and derives the line grid of the page from it. The font is
 * created, selected into the printer and only then measured, since the metrics are those of the
 * selected font. The job holds the font until delete_printer_font, which must run before the
 * printer is destroyed, also after a failed set-up.
 */
#include "files/tools/window/printing/printer_font.h"

#include <optional>
#include <string>

#include "files/tools/window/keys/numbered_texts.h"
#include "platform/gdi/font_catalog.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/codepages/code_page.h"

namespace filetoolwin {
namespace {

namespace gdi = platform::gdi;

constexpr int32_t kPrinterFaceCaption = 328;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kFontPoints = 12;

// The caption library holds ANSI texts; the drawing layer names faces in
// UTF-8.
std::string utf8_face() {
  std::string ansi = caption_ansi(kPrinterFaceCaption);
  std::optional<std::u16string> wide = platform::os::ansi_to_utf16(ansi);
  std::optional<std::string> utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  return utf8 ? *utf8 : ansi;
}

}  // namespace

bool set_up_printer_font(PrintJob* job) {
  gdi::Font::Description description;
  description.face.clear();
  std::string face = utf8_face();
  gdi::enumerate_fonts(*job->printer, &face, [&](const gdi::EnumeratedFont& font) {
    description = font.description;
    return true;
  });
  // The division comes first and drops the remainder: 600 pixels per inch give 8 * 12 = 96.
  description.height = job->printer->device_cap(gdi::DeviceCap::kPixelsPerInchY) / kPointsPerInch * kFontPoints;
  description.width = 0;
  description.italic = false;
  description.underline = false;
  description.strike_out = false;
  job->font = gdi::create_font(description);
  if (job->font == nullptr) return false;
  job->printer->select(job->font);
  gdi::TextMetrics metrics;
  if (!gdi::text_metrics(*job->printer, metrics) || metrics.height <= 0) return false;
  // The drawing layer's fonts have no external leading.
  job->lineHeight = metrics.height;
  job->pageHeight = job->printer->device_cap(gdi::DeviceCap::kHeightPixels);
  job->linesPerPage = job->pageHeight / job->lineHeight - 1;
  return true;
}

void delete_printer_font(PrintJob* job) {
  if (job->font == nullptr) return;
  // Selecting the stock font first keeps the printer from holding a deleted font.
  if (job->printer != nullptr && job->printer->font() == job->font) job->printer->select(gdi::stock_system_font());
  gdi::delete_object(job->font);
  job->font = nullptr;
}

}  // namespace filetoolwin
