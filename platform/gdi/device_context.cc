// The device context: making one for an image, a PDF file, a printer or
// memory, its device's capabilities, its saved states, and the pages and
// documents of a printer or PDF device.
#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/gdi/display_list.h"
#include "platform/gdi/pdf_text_writer.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

// What save() puts on the stack. Each state holds a selection count on its pen, brush and font and
// owns a copy of the clipping region. The selected bitmap is not part of it, so restore() leaves
// that as it is.
struct DeviceContext::State {
  Mapping mapping;
  Pen* pen;
  Brush* brush;
  Font* font;
  Color text_color;
  Color background_color;
  bool background_opaque;
  std::unique_ptr<Region> clip;
  Point position;
  uint32_t text_align;
  int32_t stretch_mode;
  int32_t character_extra;
};

// The context takes over the caller's reference to `surface`, except for a memory context, whose
// surface belongs to its bitmap.
DeviceContext::DeviceContext(Kind kind, cairo_surface_t* surface, int32_t width, int32_t height,
                             int32_t dpi_x, int32_t dpi_y)
    : kind_(kind), surface_(surface), width_(width), height_(height), dpi_x_(dpi_x),
      dpi_y_(dpi_y), mapping_(dpi_x, dpi_y), pen_(stock_black_pen()),
      brush_(stock_white_brush()), font_(stock_system_font()) {}

// Gives back the selection counts held by the saved states and by the current selection.
DeviceContext::~DeviceContext() {
  for (auto& s : saved_) {
    s.pen->selections_--;
    s.brush->selections_--;
    s.font->selections_--;
  }
  pen_->selections_--;
  brush_->selections_--;
  font_->selections_--;
  // Must come before the delete below, since the selected bitmap may be the default one.
  if (bitmap_ != nullptr) bitmap_->selections_--;
  delete default_bitmap_;
  // A PDF document is written out when its surface is finished; a recording
  // may still be referenced by a metafile and must not be finished here.
  if (kind_ == Kind::kPdf) cairo_surface_finish(surface_);
  // The surface may be null here when create_printer failed, which cairo accepts. Destroying a
  // printer's unfinished surface can still write into document_, which as a member outlives this
  // body.
  if (kind_ != Kind::kMemory) cairo_surface_destroy(surface_);
}

DeviceContext* DeviceContext::create_image(int32_t width, int32_t height, int32_t dpi_x,
                                           int32_t dpi_y) {
  if (width <= 0 || height <= 0 || dpi_x <= 0 || dpi_y <= 0) return nullptr;
  Bitmap* page = create_bitmap(width, height, 32, nullptr);
  if (page == nullptr) return nullptr;
  // This reference keeps the pixels alive once the bitmap object is deleted.
  cairo_surface_t* s = cairo_surface_reference(page->surface());
  delete_object(page);
  auto* dc = new DeviceContext(Kind::kImage, s, width, height, dpi_x, dpi_y);
  return dc;
}

DeviceContext* DeviceContext::create_pdf(const std::string& path, int32_t width, int32_t height,
                                         int32_t dpi) {
  if (width <= 0 || height <= 0 || dpi <= 0) return nullptr;
  // PDF sizes are in points, 72 to the inch: 2480 pixels at 300 dpi make 595.2 points.
  double scale = 72.0 / dpi;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), width * scale, height * scale);
  // Cairo reports failure through an error surface, not null, and that surface is destroyed like
  // any other.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* dc = new DeviceContext(Kind::kPdf, s, width, height, dpi, dpi);
  dc->device_scale_ = scale;
  return dc;
}

namespace {
// The sheet of a printer page in pixels: at least the printable area with
// its top and left margins.
Extent printer_sheet(const PrinterPage& page) {
  // A sheet size left at 0 is made up from the rest: an offset of 50 and a printable width of 2000
  // give 2050.
  return {std::max(page.sheet_width, page.offset_x + page.printable_width),
          std::max(page.sheet_height, page.offset_y + page.printable_height)};
}

// Cairo delivers the document in pieces and in order; `closure` is the context's document_, which
// must stay at its address while the surface lives.
cairo_status_t append_to_document(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool usable_printer_page(const PrinterPage& page) {
  return page.printable_width > 0 && page.printable_height > 0 && page.dpi_x > 0 && page.dpi_y > 0 &&
         page.scale_percent > 0;
}

// Points per pixel: 600 dpi at 80 percent gives 0.12 * 0.8 = 0.096.
double printer_scale(const PrinterPage& page) { return 72.0 / page.dpi_x * page.scale_percent / 100.0; }
}  // namespace

DeviceContext* DeviceContext::create_printer(const PrinterPage& page) {
  if (!usable_printer_page(page) || os::fault_injected("gdi_printer_dc")) return nullptr;
  auto* dc = new DeviceContext(Kind::kPrinter, nullptr, page.printable_width, page.printable_height, page.dpi_x,
                               page.dpi_y);
  // The page and the scale must be set before open_printer_surface, which computes the sheet from
  // them.
  dc->page_ = page;
  dc->device_scale_ = printer_scale(page);
  if (!dc->open_printer_surface()) {
    delete dc;
    return nullptr;
  }
  return dc;
}

// Each PDF page is the whole sheet, the printable area placed on it at the
// margins, so that what is drawn near the printable area's edges stays on
// the page as it does on the paper.
bool DeviceContext::open_printer_surface() {
  Extent sheet = printer_sheet(page_);
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(append_to_document, &document_, sheet.cx * device_scale_,
                                                           sheet.cy * device_scale_);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  // The old surface is released once the new one is known to work, so a failure leaves the context
  // with the surface it had.
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  surface_ = s;
  return true;
}

bool DeviceContext::set_printer_page(const PrinterPage& page) {
  if (kind_ != Kind::kPrinter || !usable_printer_page(page)) return false;
  // A new page that names no device fonts keeps the present ones, so they are moved out before
  // page_ is overwritten.
  std::vector<DeviceFont> fonts = std::move(page_.device_fonts);
  page_ = page;
  if (page_.device_fonts.empty()) page_.device_fonts = std::move(fonts);
  width_ = page.printable_width;
  height_ = page.printable_height;
  dpi_x_ = page.dpi_x;
  dpi_y_ = page.dpi_y;
  device_scale_ = printer_scale(page);
  const Extent sheet = printer_sheet(page_);
  // A finished surface cannot be resized; after the document's end the new size takes effect when
  // restart_document opens the next surface from page_.
  if (!document_ended_) cairo_pdf_surface_set_size(surface_, sheet.cx * device_scale_, sheet.cy * device_scale_);
  if (text_writer_) {
    text_writer_->set_page(TextPdfWriter::Page{sheet.cx * device_scale_, sheet.cy * device_scale_,
                                               page_.offset_x * device_scale_, page_.offset_y * device_scale_});
  }
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

bool DeviceContext::restart_document() {
  if (kind_ != Kind::kPrinter || !document_ended_) return false;
  // Emptied before the new surface is opened, so that bytes it writes on opening are kept.
  // pages_ended_ is left alone, and once it is above 0 use_text_writer refuses.
  document_.clear();
  text_writer_.reset();
  writer_fonts_.clear();
  text_writer_lost_ = false;
  if (!open_printer_surface()) return false;
  // Cleared last: if opening fails, the document still counts as ended and the restart can be
  // tried again.
  document_ended_ = false;
  return true;
}

DeviceContext* DeviceContext::create_memory(DeviceContext* reference) {
  if (reference == nullptr || os::fault_injected("gdi_memory_dc")) return nullptr;
  Bitmap* initial = create_bitmap(1, 1, 1, nullptr);
  if (initial == nullptr) return nullptr;
  auto* dc = new DeviceContext(Kind::kMemory, initial->surface(), 1, 1, reference->dpi_x_,
                               reference->dpi_y_);
  dc->default_bitmap_ = initial;
  dc->bitmap_ = initial;
  // Matches the count the destructor takes from the selected bitmap.
  initial->selections_++;
  return dc;
}

void DeviceContext::destroy(DeviceContext* dc) { delete dc; }

int32_t DeviceContext::device_cap(DeviceCap cap) const {
  switch (cap) {
    case DeviceCap::kPixelsPerInchX: return dpi_x_;
    case DeviceCap::kPixelsPerInchY: return dpi_y_;
    case DeviceCap::kWidthPixels: return width_;
    case DeviceCap::kHeightPixels: return height_;
    case DeviceCap::kBitsPerPixel:
      return kind_ == Kind::kMemory && bitmap_ != nullptr ? bitmap_->bits_per_pixel() : 32;
    case DeviceCap::kPhysicalWidth: return kind_ == Kind::kPrinter ? page_.sheet_width : width_;
    case DeviceCap::kPhysicalHeight: return kind_ == Kind::kPrinter ? page_.sheet_height : height_;
    case DeviceCap::kPhysicalOffsetX: return kind_ == Kind::kPrinter ? page_.offset_x : 0;
    case DeviceCap::kPhysicalOffsetY: return kind_ == Kind::kPrinter ? page_.offset_y : 0;
    // Two colours for a one-bit bitmap selected into a memory context, -1 for everything else.
    case DeviceCap::kNumColors: return device_cap(DeviceCap::kBitsPerPixel) == 1 ? 2 : -1;
    case DeviceCap::kTechnology:
      if (kind_ == Kind::kMetafile) return kTechnologyMetafile;
      return vector_page() ? kTechnologyRasterPrinter : kTechnologyRasterDisplay;
  }
  return 0;
}

// Swaps the pointer and the size without releasing the old surface or referencing the new one;
// ownership stays with the caller.
void DeviceContext::attach(cairo_surface_t* surface, int32_t width, int32_t height) {
  surface_ = surface;
  width_ = width;
  height_ = height;
}

int DeviceContext::save() {
  if (display_list_) display_list_->save();
  State s{mapping_, pen_, brush_, font_, text_color_, background_color_, background_opaque_,
          clip_ ? std::make_unique<Region>(*clip_) : nullptr, position_, text_align_, stretch_mode_,
          character_extra_};
  // The saved state needs counts of its own, beside those of the current selection, so that
  // selecting something else does not leave a saved object uncounted.
  pen_->selections_++;
  brush_->selections_++;
  font_->selections_++;
  saved_.push_back(std::move(s));
  return int(saved_.size());
}

bool DeviceContext::restore(int which) {
  int depth = int(saved_.size());
  // Depths count from 1. With three saved states -1 gives 3, the latest, and -3 gives 1; 0 gives 4
  // and is refused.
  int target = which > 0 ? which : depth + which + 1;
  if (target < 1 || target > depth) return false;
  if (display_list_) display_list_->restore(which);
  // States above the target are dropped unused, and their counts go with them.
  while (int(saved_.size()) > target) {
    State& s = saved_.back();
    s.pen->selections_--;
    s.brush->selections_--;
    s.font->selections_--;
    saved_.pop_back();
  }
  State& s = saved_.back();
  // Only the objects now selected lose a count: those of the restored state pass to the current
  // selection together with its pointers.
  pen_->selections_--;
  brush_->selections_--;
  font_->selections_--;
  mapping_ = s.mapping;
  pen_ = s.pen;
  brush_ = s.brush;
  font_ = s.font;
  text_color_ = s.text_color;
  background_color_ = s.background_color;
  background_opaque_ = s.background_opaque;
  clip_ = std::move(s.clip);
  position_ = s.position;
  text_align_ = s.text_align;
  stretch_mode_ = s.stretch_mode;
  character_extra_ = s.character_extra;
  // `s` refers into the stack, so the state is popped after its last use. The depth is then one
  // less than the target.
  saved_.pop_back();
  return true;
}

cairo_surface_t* DeviceContext::target() const { return surface_; }

// Opens nothing, as a page begins with the first drawing on it; the answer tells whether the
// context can take a page at all.
bool DeviceContext::start_page() {
  return (kind_ == Kind::kPdf || kind_ == Kind::kPrinter) && !document_ended_;
}

bool DeviceContext::end_page() { return end_page_status() == 0; }

int DeviceContext::end_page_status() {
  FontUse use;   // the page's fonts are written out
  if ((kind_ != Kind::kPdf && kind_ != Kind::kPrinter) || document_ended_) return EINVAL;
  if (text_writer_lost_) return EIO;
  if (text_writer_) {
    text_writer_->end_page(document_);
  } else {
    cairo_surface_show_page(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return EIO;
  }
  // Counted before the bytes are handed over, so a page whose sink fails still counts as ended.
  ++pages_ended_;
  return drain_document();
}

bool DeviceContext::start_doc(DocumentSink sink) {
  // Bytes already in document_ stay there and go to this sink at the next page end or at end_doc.
  if (kind_ != Kind::kPrinter || document_ended_) return false;
  sink_ = std::move(sink);
  return true;
}

int DeviceContext::end_doc() {
  FontUse use;
  // A second call gets EINVAL, which also keeps the surface from being finished twice.
  if (kind_ != Kind::kPrinter || document_ended_) return EINVAL;
  // With the text writer cairo's surface was never drawn on: its (empty)
  // document is dropped and the writer's follows the pages already written.
  size_t kept = document_.size();
  // Finishing makes cairo append the rest of its document to document_. With a text writer the
  // resize below cuts exactly those bytes off again, hence the size taken beforehand.
  cairo_surface_finish(surface_);
  document_ended_ = true;
  int error = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS ? 0 : EIO;
  if (text_writer_) {
    document_.resize(kept);
    text_writer_->finish(document_);
    // Replaces cairo's status, which says nothing about a document the writer produced.
    error = text_writer_lost_ ? EIO : 0;
  }
  int drained = drain_document();
  sink_ = nullptr;
  // A failure of the document itself outranks one of the sink, though the sink was given the bytes
  // in either case.
  return error != 0 ? error : drained;
}

int DeviceContext::drain_document() {
  // Without a sink the bytes gather in document_ and this counts as success.
  if (!sink_ || document_.empty()) return 0;
  int error = sink_(document_);
  // Cleared even when the sink fails, so the same bytes are not offered twice.
  document_.clear();
  return error;
}

// The writer has to see the document from its start, so drawing, an ended page or an existing
// writer rules it out. An absent setting reads as "1", and "0" turns the writer off.
bool DeviceContext::use_text_writer() {
  if (kind_ != Kind::kPrinter || drawn_ || pages_ended_ != 0 || document_ended_ || text_writer_ ||
      os::setting("GDI_TEXT_WRITER").value_or("1") == "0") {
    return false;
  }
  Extent sheet = printer_sheet(page_);
  text_writer_ = std::make_unique<TextPdfWriter>(
      surface_, device_scale_, TextPdfWriter::Page{sheet.cx * device_scale_, sheet.cy * device_scale_,
                                                   page_.offset_x * device_scale_, page_.offset_y * device_scale_});
  return true;
}

// Needs text_writer_ to be set.
void DeviceContext::leave_text_writer() {
  // Pages the writer has ended are part of its own document and cannot move to cairo. The flag
  // makes the next end_page_status and end_doc answer EIO.
  if (text_writer_->pages() > 0) {
    text_writer_lost_ = true;
    return;
  }
  // With text_writer_ now null, end_page_status and end_doc take cairo's path. The local owner
  // keeps the writer alive through the replay and until writer_fonts_, whose font pointers rely on
  // the writer's references, has been cleared.
  std::unique_ptr<TextPdfWriter> writer = std::move(text_writer_);
  cairo_t* cr = scaled_cairo(true);
  writer->replay_page(cr);
  cairo_destroy(cr);
  writer_fonts_.clear();
}

}  // namespace platform::gdi
