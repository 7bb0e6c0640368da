// The metrics of a face for the font query, measured with pango (FreeType
// through fontconfig) at a 1000-unit em.
#pragma once

#include <pango/pango.h>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/stream_env.h"

namespace meta2pdf {

// Fills the record of the face in the given style (0 regular, 1 bold,
// 2 italic, 3 bold italic).
void face_metrics(const Face& face, int style, formengine::Meta2PdfFont* font);

// The pango description of the face at `size` points.
PangoFontDescription* face_description(const Face& face, bool bold, bool italic, double size);

}  // namespace meta2pdf
