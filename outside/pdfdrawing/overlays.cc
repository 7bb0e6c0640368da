// Overlays of the stand-in's documents: an overlay file read by the
// overlay reader and drawn by the overlay GDI plug-in's pass onto a
// recording device context at 600 dpi, kept by its number and painted
// (one form object of the document, however often it is placed) with the
// placement's matrix. Each call is recorded:
//   yjov number=N width=W height=H file=PATH
//   doov number=N matrix=A,B,C,D,E,F
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/engine/pdf/pdf_library.h"
#include "forms/overlay/overlay.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/recording.h"
#include "platform/gdi/metafile.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace {

namespace gdi = platform::gdi;
using meta2pdf::Document;

constexpr int32_t kDpi = 600;
constexpr size_t kPageTenths = 234;   // the overlay's page, 1/10 inch
constexpr size_t kPageUnits = 243;    // and 1/1440 inch

uint16_t be16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

// The overlay's page in points: its 1/1440-inch size when the header gives
// both (with the half inch the overlays were laid out with), else its
// 1/10-inch size; A4 when it gives neither.
void page_of(const uint8_t* header, double* width, double* height) {
  const uint16_t w = be16(header + kPageUnits), h = be16(header + kPageUnits + 2);
  const uint16_t tw = be16(header + kPageTenths), th = be16(header + kPageTenths + 2);
  if (w != 0 && h != 0) {
    *width = (w + 720) / 20.0;
    *height = (h + 720) / 20.0;
  } else if (tw != 0 && th != 0) {
    *width = tw * 7.2;
    *height = th * 7.2;
  } else {
    *width = 595.27;
    *height = 841.88;
  }
}

// The work areas the pass takes.
struct PassAreas {
  std::vector<uint8_t> scratch[2];
  std::vector<uint8_t> state;
  OverlayWorkArea nodes[2]{};
  OverlayWorkArea state_node{};
  void attach(OverlayPluginHandle& handle) {
    for (int i = 0; i < 2; ++i) {
      scratch[i].assign(kWorkAreaSize, 0);
      nodes[i].area = scratch[i].data();
    }
    nodes[0].next = &nodes[1];
    state.assign(kStateAreaSize, 0);
    state_node.area = state.data();
    handle.areaList2 = &nodes[0];
    handle.stateAreaList = &state_node;
  }
};

// The overlay drawn into a recording: -2 when the file is no overlay, -1
// when it cannot be drawn.
int32_t record_overlay(const char* file, Document::Overlay* overlay) {
  int32_t size = 0;
  if (pcom_fogetreadsize(file, &size, nullptr) != 0 || size <= 0) return -2;
  std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
  OverlayReadRequest request{};
  request.dataBuffer = buffer.data();
  request.bufferSize = size;
  if (pcom_foreadd33(1, file, buffer.data(), &request.bufferSize, &request.bytesRead, &request.overlayKind,
                     &request.recordForm, &request.codeType, nullptr) != 0 ||
      request.bytesRead < static_cast<int32_t>(kOverlayHeaderSize))
    return -2;
  page_of(buffer.data(), &overlay->width, &overlay->height);
  gdi::DeviceContext* reference = gdi::DeviceContext::create_image(1, 1, kDpi, kDpi);
  const auto pixels = [](double points) { return static_cast<int32_t>(points * kDpi / 72 + 0.5); };
  gdi::DeviceContext* recording =
      gdi::create_metafile_context(reference, pixels(overlay->width), pixels(overlay->height));
  gdi::DeviceContext::destroy(reference);
  if (recording == nullptr) return -1;
  OverlayPluginHandle handle{};
  PassAreas areas;
  areas.attach(handle);
  handle.dc = recording;
  handle.lineQuality = 1;   // y downward
  const int32_t drawn = p_foprintgdi(&handle, &request);
  cairo_surface_t* surface = cairo_surface_reference(recording->target());
  delete gdi::close_metafile_context(recording);
  overlay->recording.reset(surface, cairo_surface_destroy);
  return drawn == 0 ? 0 : -1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t META2PDF_yjov(void* context, const char* file, int32_t number,
                                                             double* width, double* height) {
  Document* document = meta2pdf::document_of(context);
  if (document == nullptr || file == nullptr || width == nullptr || height == nullptr || number <= 0) return -1;
  for (const Document::Overlay& known : document->overlays)
    if (known.number == number) return -1;
  Document::Overlay overlay{number, 0, 0, nullptr};
  const int32_t result = record_overlay(file, &overlay);
  meta2pdf::record(document, "yjov number=" + std::to_string(number) + " width=" + meta2pdf::number(overlay.width) +
                                 " height=" + meta2pdf::number(overlay.height) + " file=" + file +
                                 (result != 0 ? " refused" : ""));
  if (result != 0) return result == -2 ? -4 : -1;
  *width = overlay.width;
  *height = overlay.height;
  document->overlays.push_back(overlay);
  return 0;
}

__attribute__((visibility("default"))) int32_t META2PDF_doov(void* context, int32_t number, const double* matrix) {
  Document* document = meta2pdf::document_of(context);
  if (document == nullptr || !document->page_open || matrix == nullptr) return -1;
  const Document::Overlay* overlay = nullptr;
  for (const Document::Overlay& known : document->overlays)
    if (known.number == number) overlay = &known;
  if (overlay == nullptr) return -1;
  meta2pdf::record(document, "doov number=" + std::to_string(number) + " matrix=" + meta2pdf::numbers(matrix, 6));
  // The matrix places the overlay's bottom left in PDF's upward space;
  // the page's cairo space goes down from the top.
  cairo_t* cr = document->cr;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  const double top = document->page_height - (matrix[5] + matrix[3] * overlay->height);
  cairo_matrix_t placed;
  cairo_matrix_init(&placed, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], top);
  cairo_transform(cr, &placed);
  cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
  cairo_set_source_surface(cr, overlay->recording.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return 0;
}

}  // extern "C"
