// The faces of the font chains taken at the device open: the printer
// information's Mincho and Gothic faces of both width classes and the
// page's own faces as the session's defaults, each only where the session
// has none yet.
#include <cstring>

#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

void take(const PrintInfTbl* info, const char* keyword, char* face) {
  if (face[0] == '\0' && info != nullptr) printerinfo_index::text(info, keyword, face, kFaceName);
}

void take_default(const char* page_face, char* face) {
  if (face[0] != '\0' || page_face[0] == '\0') return;
  const size_t length = strnlen(page_face, kFaceName - 1);
  std::memcpy(face, page_face, length);
  face[length] = '\0';
}

}  // namespace

void take_chain_faces(Ditbl* ditbl) {
  ChainFaces& faces = ditbl->printer.faces;
  const PrintInfTbl* info = ditbl->session != nullptr ? ditbl->session->printer_info : nullptr;
  take(info, "MINCHOW", faces.mincho_jpn);
  take(info, "MINCHO", faces.mincho_ank);
  take(info, "GOTHICW", faces.gothic_jpn);
  take(info, "GOTHIC", faces.gothic_ank);
  take_default(ditbl->device.page.kanji_font, faces.default_jpn);
  take_default(ditbl->device.page.ank_font, faces.default_ank);
}

}  // namespace formengine
