// The media block of a stream device: the fetched file's path split into
// its parts, and the deletion of a fetched work copy.
#include <cstring>

#include "forms/engine/streams/stream_device.h"
#include "forms/platform/files/file_services.h"

namespace formengine {

bool zqstm_vdsplit(const char* path, StreamMedia* media) {
  std::memset(media->folder, 0, sizeof media->folder);
  std::memset(media->name, 0, sizeof media->name);
  std::memset(media->extension, 0, sizeof media->extension);
  media->delete_mark = 0;
  media->image_type = media->sub_type = 0;
  if (path == nullptr || *path == '\0' || std::strlen(path) >= kZqPathBuffer) return false;
  ExZqFilSplitPath(path, media->folder, media->name, media->extension, 1);
  return media->name[0] != '\0';
}

void zqstm_vddel(Ditbl* ditbl, StreamMedia* media) { zqstm_vddel(ditbl->module, media); }

void zqstm_vddel(ExZqTbl* module, StreamMedia* media) {
  if (media == nullptr || media->delete_mark == 0) return;
  char path[kZqPathBuffer] = {};
  ExZqFilCreatePath(media->folder, media->name, media->extension, path);
  media->delete_mark = 0;
  // A work copy that is gone already leaves nothing to do.
  uint32_t error = 0;
  if (path[0] != '\0') ExZqFilUrlDeleteFile(module, path, 0, &error);
}

}  // namespace formengine
