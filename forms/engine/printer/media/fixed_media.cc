// The fixed media of a page: each medium of the session's list loaded,
// drawn and released; the list is emptied whatever happens.
#include "forms/engine/printer/media/media_files.h"

using namespace formengine;

extern "C" int32_t zqfmd403_vdfxwrite(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, FixedMediaList* list) {
  int32_t result = 0;
  for (uint32_t i = 0; list->entries != nullptr && i < list->count && result == 0; ++i) {
    const FixedMedium& medium = list->entries[i];
    MediaRecord* media = zqfmd021_vdget(ctx, ditbl, dev, medium.name, medium.kind, nullptr, 0);
    if (media == nullptr) {
      result = -1;
      break;
    }
    if (zqfmd025_vdwrt(ctx, ditbl, dev, media, &medium.area, medium.flags) != 0) result = -1;
    zqfmd027_vddel(ctx, ditbl, dev, media);
  }
  list->count = 0;
  return result;
}
