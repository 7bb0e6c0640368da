// A document of the stand-in: a cairo PDF surface written into memory,
// kept behind the caller's 32-byte document context until it is written
// out, and the recording of its calls.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/pdfdrawing/direct_text.h"
#include "outside/pdfdrawing/figure.h"
#include "outside/pdfdrawing/link_annotations.h"
#include "outside/pdfdrawing/page_thread.h"
#include "outside/pdfdrawing/placed_run.h"
#include "outside/pdfdrawing/sjis_text.h"
#include "outside/pdfdrawing/stream_env.h"
#include "outside/pdfdrawing/text_batch.h"
#include "outside/pdfdrawing/text_shaping.h"

namespace meta2pdf {

struct Document {
  uint32_t magic;
  StreamEnv env;
  std::string pdf;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool page_open = false;
  int pages = 0;
  int resolution[2] = {0, 0};   // of the images that follow; 0: their own
  int text_code = 0;            // the start mode: 4 UCS-2 texts, else Shift JIS
  std::vector<PageLink> links;  // added when the document is written
  double page_height = 0;       // of the open page, points
  // The outline: the id of the last entry of each level.
  std::vector<int> outline_levels;
  // The overlays registered by number: each a recording painted as one
  // reusable form wherever it is placed.
  struct Overlay {
    int number;
    double width;               // points
    double height;
    std::shared_ptr<cairo_surface_t> recording;
  };
  std::vector<Overlay> overlays;
  // The current page's matrix in PDF's upward space: what the page's calls
  // are drawn through, and so what their link areas are placed by.
  double page_matrix[6] = {1, 0, 0, 1, 0, 0};
  // The runs shaped so far, and the page's texts not yet handed to cairo.
  std::unique_ptr<TextShaper> shaper = std::make_unique<TextShaper>();
  TextBatch waiting_text;
  SjisToUtf8 from_sjis;
  // The characters of a text drawn at places of their own, joined, and
  // the UTF-8 of a text call, its characters' ends (room kept).
  PlacedRun placed_text;
  std::string text_utf8;
  std::vector<size_t> text_ends;
  // While the document draws text only: its pages written by the PDF text
  // writer (null once cairo writes them).
  std::unique_ptr<DirectText> direct;
  // Whether the pages are drawn on a thread of their own (unless
  // COBPLAT_PDF_DRAWING_THREAD=0), and that thread once the first page
  // starts. The calls' lines are recorded as they come; a failure the
  // thread's drawing records follows the lines of the calls after it.
  bool pages_on_thread = false;
  std::unique_ptr<PageThread> page_thread;
};

// Starts a document in `context`: -2 when the start file is damaged, -3
// without memory.
int32_t start_document(void* context, const char* start, const std::string& how, int text_code);
// The document of a context, or null; its waiting texts are drawn first,
// as every call but a text's and a page's needs. A document whose text
// the text writer wrote is handed to cairo first (null when its pages
// cannot be drawn again).
Document* document_of(void* context);
// The document of a context for its write, its pages drawn: its waiting
// texts are drawn, the text writer keeps writing its pages.
Document* page_document_of(void* context);
// Hands the pages the text writer wrote to cairo, which writes the
// document from then on; false when they cannot be drawn again.
bool leave_direct_text(Document* document);
// Draws `figure` on the document's open page: written by the text writer
// while it writes the pages and takes the figure, else with cairo (the
// writer's pages handed to cairo first, the waiting texts drawn under it).
// -3 when cairo fails or the pages cannot be handed over.
int32_t draw_figure_on_page(Document* document, const Figure& figure);
// The document of a context, or null, its waiting texts left waiting and
// its page thread going on.
Document* text_document_of(void* context);
// The same while a page is open, else null: for the calls that draw
// figures (which go behind the waiting texts, draw_figure_on_page) or
// nothing.
Document* open_page_document_of(void* context);
// Writes the finished pages to `file` and releases the document: -4 when
// the file cannot be written; a failure of the page thread's drawing not
// yet returned by a call is returned once the file is written.
int32_t write_document(void* context, const char* file, const char* entry);

// Appends one line to the document's recording file (none without one).
void record(const Document* document, const std::string& line);
// The faces of the last document started in the process.
StreamEnv last_env();

}  // namespace meta2pdf
