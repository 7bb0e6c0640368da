/*
 * Ties the caller's 32-byte context to a heap-allocated document, and takes it from start to
 * written file. Starting stores the document's address and a mark in the context and enters the
 * address in a process-wide set; each lookup checks both before handing the document out. The
 * lookups differ in how much pending work they finish first: none, the page thread's steps, the
 * waiting texts, or the move from the text writer to cairo. Writing out settles everything,
 * gathers the PDF in memory, saves it, then clears the context and frees the document. One mutex
 * guards the set and the last start's settings.
 */
#include "outside/pdfdrawing/document.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/os/settings/settings.h"

namespace meta2pdf {
namespace {

constexpr uint32_t kMagic = 0x4D325044;   // "M2PD"

std::mutex& lock() {
  static std::mutex mutex;
  return mutex;
}

// A document's drawing ended (its page thread first, which may still draw
// on it) and the document freed.
void destroy(Document* document) {
  document->page_thread.reset();
  // Either can be null here: write_document has already destroyed `cr` and cleared it, so it is
  // not destroyed twice.
  if (document->cr != nullptr) cairo_destroy(document->cr);
  if (document->surface != nullptr) cairo_surface_destroy(document->surface);
  delete document;
}

// Documents never written out are released when the library is unloaded.
struct Documents {
  // Owns its documents: an address is in the set from a successful start until release takes it
  // out.
  std::set<Document*> open;
  // A copy, so it still answers last_env after the document it came from is freed.
  StreamEnv last;
  ~Documents() {
    for (Document* document : open) destroy(document);
  }
};

Documents& documents() {
  static Documents all;
  return all;
}

// `closure` is the Document given at surface creation, so that object must keep its address while
// the surface lives.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<Document*>(closure)->pdf.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Taken out of the set before it is freed, so a lookup in between cannot find it; the lock is
// dropped before the slower teardown.
void release(Document* document) {
  {
    std::lock_guard hold(lock());
    documents().open.erase(document);
  }
  destroy(document);
}

// True only when every byte was written and the close succeeded. O_NOFOLLOW makes the open fail
// when the last part of the path is a symbolic link.
bool write_all(const char* file, const std::string& bytes) {
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // Leaves `done` short of the size, which the return below turns into false.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && done == bytes.size();
}

}  // namespace

void record(const Document* document, const std::string& line) {
  if (document == nullptr || document->env.record.empty()) return;
  const int fd = open(document->env.record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

StreamEnv last_env() {
  std::lock_guard hold(lock());
  return documents().last;
}

int32_t start_document(void* context, const char* start, const std::string& how, int text_code) {
  // Cleared first, so a start that fails leaves no mark and later lookups give null.
  std::memset(context, 0, 32);
  auto* document = new Document{};
  document->magic = kMagic;
  document->text_code = text_code;
  std::string problem;
  if (!read_stream_env(start, &document->env, &problem)) {
    delete document;
    return -2;
  }
  document->surface = cairo_pdf_surface_create_for_stream(append, document, kA4Width, kA4Height);
  document->cr = cairo_create(document->surface);
  // cairo_create returns an object even on failure, and a surface that could not be made shows in
  // its status too.
  if (cairo_status(document->cr) != CAIRO_STATUS_SUCCESS) {
    release(document);
    return -3;
  }
  // The text writer writes the pages until something but text is drawn;
  // COBPLAT_GDI_TEXT_WRITER=0 leaves every document to cairo.
  if (platform::os::setting("GDI_TEXT_WRITER").value_or("1") != "0")
    document->direct = DirectText::create(document->surface);
  // The pages are drawn on a thread of their own unless
  // COBPLAT_PDF_DRAWING_THREAD=0 draws them as the calls come.
  document->pages_on_thread = platform::os::setting("PDF_DRAWING_THREAD").value_or("1") != "0";
  {
    std::lock_guard hold(lock());
    documents().open.insert(document);
    documents().last = document->env;
  }
  // Bytes 0 to 7 hold the address on a 64-bit platform and bytes 8 to 11 the mark; the other 20
  // stay zero.
  std::memcpy(context, &document, sizeof document);
  std::memcpy(static_cast<char*>(context) + 8, &kMagic, 4);
  record(document, how + " start=" + (start == nullptr ? "" : start));
  return 0;
}

namespace {

// The document of a context with all its page thread was handed drawn:
// every call but a page's or a text's starts with it.
Document* settled_document_of(void* context) {
  Document* document = text_document_of(context);
  if (document != nullptr && document->page_thread != nullptr) document->page_thread->settle();
  return document;
}

}  // namespace

Document* page_document_of(void* context) {
  Document* document = settled_document_of(context);
  if (document != nullptr && document->cr != nullptr) document->waiting_text.draw(document->cr);
  return document;
}

bool leave_direct_text(Document* document) {
  // Moved out first, so `direct` is already null while the pages are replayed, and the writer is
  // freed on return.
  std::unique_ptr<DirectText> direct = std::move(document->direct);
  if (direct == nullptr) return true;
  if (direct->replay(document->cr, document->surface, document->waiting_text)) return true;
  record(document, "failed replay");
  return false;
}

int32_t draw_figure_on_page(Document* document, const Figure& figure) {
  if (document->direct != nullptr) {
    if (document->direct->add_figure(document->cr, figure)) return 0;
    if (!leave_direct_text(document)) return -3;
  }
  cairo_t* cr = document->cr;
  // Texts that came before the figure must reach the page first, or they would cover it.
  document->waiting_text.draw(cr);
  draw_figure(cr, figure);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 0 : -3;
}

Document* document_of(void* context) {
  Document* document = settled_document_of(context);
  if (document != nullptr && !leave_direct_text(document)) return nullptr;
  // Comes after the replay, which is handed this same batch.
  if (document != nullptr && document->cr != nullptr) document->waiting_text.draw(document->cr);
  return document;
}

Document* text_document_of(void* context) {
  if (context == nullptr) return nullptr;
  uint32_t magic = 0;
  std::memcpy(&magic, static_cast<char*>(context) + 8, 4);
  if (magic != kMagic) return nullptr;
  Document* document = nullptr;
  std::memcpy(&document, context, sizeof document);
  // The address is only compared with the set here, not followed, so one left in a copied context
  // after its document was released gives null.
  std::lock_guard hold(lock());
  return documents().open.count(document) != 0 ? document : nullptr;
}

Document* open_page_document_of(void* context) {
  Document* document = settled_document_of(context);
  return document != nullptr && document->page_open ? document : nullptr;
}

int32_t write_document(void* context, const char* file, const char* entry) {
  Document* document = page_document_of(context);
  if (document == nullptr) return -1;
  record(document, std::string(entry) + " pages=" + std::to_string(document->pages));
  // Fetched while the document still exists, and returned only when the file is written: a failed
  // write gives -4 instead.
  const int32_t drawing = document->page_thread != nullptr ? document->page_thread->take_failure() : 0;
  cairo_destroy(document->cr);
  document->cr = nullptr;
  // Finishing makes cairo send its remaining output through `append`, so `pdf` is complete only
  // after this, and the status is read afterwards to catch errors from it.
  cairo_surface_finish(document->surface);
  const cairo_status_t status = cairo_surface_status(document->surface);
  // cairo drew nothing: its empty document gives way to the writer's.
  if (document->direct != nullptr) document->direct->finish(&document->pdf);
  if (status != CAIRO_STATUS_SUCCESS) {
    record(document, std::string("failed ") + cairo_status_to_string(status));
    std::memset(context, 0, 32);
    release(document);
    return status == CAIRO_STATUS_NO_MEMORY ? -3 : -1;
  }
  if (!add_link_annotations(&document->pdf, document->links)) {
    record(document, "failed links");
    std::memset(context, 0, 32);
    release(document);
    return -1;
  }
  const bool written = file != nullptr && *file != '\0' && write_all(file, document->pdf);
  std::memset(context, 0, 32);
  release(document);
  return !written ? -4 : drawing;
}

}  // namespace meta2pdf
