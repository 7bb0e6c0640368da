// A waiting bookmark written as an outline entry of the page being
// drawn: its colour, style and destination from the bookmark record, the
// destination point at the top left of the page.
#include "forms/engine/pdf/pdf_bookmarks.h"

#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqpdf_setbookmark";
constexpr int32_t kUcs2Title = 2;

int32_t style_of(char letter) {
  switch (letter) {
    case 'B': return 2;
    case 'C': return 3;
    case 'I': return 1;
    default: return 0;
  }
}

// Letters outside the table, 'Z' among them, give 0; only 'A' gives 1, the destination sent
// without a point.
int32_t destination_of(char letter) {
  switch (letter) {
    case 'A': return 1;
    case 'H': return 5;
    case 'V': return 3;
    default: return 0;
  }
}

// The record is done with: given, or refused after its error.
void clear(BookmarkRecord* b) {
  // Text and values stay in the record; the zero count alone makes the next call return at once.
  b->count = 0;
  b->truncated = 0;
}

}  // namespace

int32_t zqpdf_setbookmark(ZqErrCtx* ctx, Ditbl*, PdfDevtbl* device, BookmarkRecord* b) {
  if (b->count == 0) return 0;
  if (b->count >= 2 || b->truncated != 0) {
    clear(b);
    stream_failure(ctx, result_code("9S", 0x3EB0), __FILE__, __LINE__, kRoutine, kRoutine);
    return -1;
  }
  auto entry = reinterpret_cast<Meta2PdfOlol>(device->entries[kPdfOlol]);
  if (entry == nullptr) {
    clear(b);
    stream_failure(ctx, result_code("9M", 0x0EB2), __FILE__, __LINE__, kRoutine, kPdfEntryNames[kPdfOlol]);
    return -1;
  }
  // Colour words of 0 to 255 become fractions of 1, so 51 gives 0.2. Word 0 is no colour; it is
  // read below for 'Z'.
  const double colour[3] = {b->words[1] / 255.0, b->words[2] / 255.0, b->words[3] / 255.0};
  const int32_t destination = destination_of(b->letters[1]);
  double values[3] = {0, 0, 0};
  if (destination != 1) {
    // The height is in hundredths, the origin in whole units: height 84200 with origin 20 gives
    // 842 - 20 = 822.
    values[0] = -device->page_origin[0];
    values[1] = device->page_height / 100 - device->page_origin[1];
    if (b->letters[1] == 'Z') values[2] = b->words[0] / 100.0;
  }
  // The title points into the record, so the text must stay unchanged until the call returns.
  const Meta2PdfText title{kUcs2Title, b->text_length, b->text, nullptr};
  const int32_t result = pdf_locked(device, [&] {
    return entry(device->context, b->values[1], b->values[0], colour, style_of(b->letters[0]), destination, values,
                 &title);
  });
  clear(b);
  if (result == 0) return 0;
  // Any non-zero result other than -3 and -2 shares the code of a missing entry.
  const uint32_t code = result == -3   ? result_code("21", 0x0EB2)
                        : result == -2 ? result_code("9S", 0x3EB0)
                                       : result_code("9M", 0x0EB2);
  stream_failure(ctx, code, __FILE__, __LINE__, kRoutine, kPdfEntryNames[kPdfOlol], static_cast<uint32_t>(result));
  return -1;
}

int32_t pdf_take_bookmark(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  BookmarkRecord& b = ditbl->control.bookmark;
  // With no page open the record is left uncleared, so the bookmark waits for a later call.
  if (b.count == 0 || (device->flags & kPdfPageOpen) == 0) return 0;
  return zqpdf_setbookmark(ctx, ditbl, device, &b);
}

}  // namespace formengine
