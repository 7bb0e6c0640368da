/*
 * Turns font requests and character writes into records of the journal's font log, and does
 * nothing unless the table's font bit is set. A created font yields up to two face-name records
 * followed by its own record, while a character write yields a single text record. Both use the
 * same text record type, and the records point at the caller's strings instead of copying them.
 */
#include "forms/engine/log_entries/font_write.h"

#include <cstring>
#include <initializer_list>

#include "forms/engine/printer/fonts/printer_fonts.h"

namespace {
constexpr uint32_t kFontLogBit = 0x04;
}

void ZqLogEnt_FontWrite(LogTbl* log, const formengine::FontRequest* request, const char* first_face,
                        const char* last_face, const char* text, void* dc) {
  if (log == nullptr || request == nullptr || (log->flags & kFontLogBit) == 0) return;
  ZqLogFontRecord record{};
  uint8_t* head = record.engine_head;
  // Size fills bytes 0 and 1 and angle bytes 2 and 3, in the machine's byte order; the single-byte
  // fields follow from byte 4 to byte 12.
  std::memcpy(head, &request->size, 2);
  std::memcpy(head + 2, &request->angle, 2);
  head[4] = request->magnify;
  head[5] = request->style;
  head[6] = request->size_flags;
  head[7] = request->mag_x;
  head[8] = request->mag_y;
  head[9] = request->vertical;
  head[10] = request->pitch_flags;
  head[11] = request->face_kind;
  head[12] = request->char_kind;
  // The job's first face and the face created, each in its own record
  // before the text.
  for (const char* face : {first_face, last_face}) {
    if (face == nullptr || face[0] == '\0') continue;
    // Here 1 and 0 stand where ZqLogEnt_FontText puts x and y. The length stops at 32, so a face
    // filling 32 bytes needs no terminator.
    ZqLogFontTextRecord named{1, 0, static_cast<uint32_t>(strnlen(face, 32)), face};
    ZqLogFnt_FileWrite_Text(log, &named);
  }
  record.text = text;
  record.dc = dc;
  ZqLog_FontFileWriteFont(log, &record);
}

void ZqLogEnt_FontText(LogTbl* log, int32_t x, int32_t y, int32_t length, const char* text) {
  if (log == nullptr || text == nullptr || length <= 0 || (log->flags & kFontLogBit) == 0) return;
  ZqLogFontTextRecord record{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(length), text};
  ZqLogFnt_FileWrite_Text(log, &record);
}
