#include "diagnostics/faultreport/modules/process_modules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "diagnostics/faultreport/modules/module_image.h"
#include "platform/os/debuggee/image_file.h"
#include "platform/os/debuggee/procfs_path.h"

namespace faultreport {

namespace {

// `fd` when it is the file of the mapping, else -1 (and `fd` closed).
int same_file_or_none(int fd, const MappedImage& image) {
  struct stat status {};
  if (fd >= 0 && (fstat(fd, &status) != 0 || status.st_dev != image.device || status.st_ino != image.inode)) {
    platform::os::close_image_file(fd);
    return -1;
  }
  return fd;
}

// The mapped file itself, else the file at its path when it is still the
// same one. map_files opens only with the capability to checkpoint and
// restore processes (root's): an ordinary user's program whose file was
// replaced after it started (built again while it runs) is still reached
// through the process's own executable link when it is that file.
int open_mapped_file(uint32_t process_id, const MappedImage& image) {
  char leaf[80];
  std::snprintf(leaf, sizeof leaf, "map_files/%" PRIx64 "-%" PRIx64, image.start, image.map_end);
  char name[128];
  platform::os::procfs_path(name, sizeof name, process_id, leaf);
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  platform::os::procfs_path(name, sizeof name, process_id, "exe");
  fd = same_file_or_none(::open(name, O_RDONLY | O_CLOEXEC), image);
  if (fd >= 0) return fd;
  return same_file_or_none(platform::os::open_image_file(image.path.c_str()), image);
}

}  // namespace

int32_t register_mapped_module(ModuleList& modules, uint32_t process_id, const MappedImage& image, int32_t& detail) {
  detail = 0;
  size_t slash = image.path.rfind('/');
  if (image.path.empty() || slash == std::string::npos || slash + 1 == image.path.size()) return kModuleNoFileName;
  int fd = open_mapped_file(process_id, image);
  if (fd < 0) {
    detail = kDetailModuleOpen;
    return kSystemFailure;
  }
  int32_t result =
      register_module_image(modules, image.path.substr(slash + 1), image.path.substr(0, slash + 1), fd, image.start);
  platform::os::close_image_file(fd);
  switch (result) {
    case 0:
      return 0;
    case kModuleDropped:
      detail = kDetailModuleUnusable;
      break;
    case kModuleMapFailed:
      detail = kDetailModuleMap;
      break;
    case kModuleNameFailed:
      return result;
    default:
      detail = kDetailModuleOther;
  }
  return kSystemFailure;
}

bool refresh_modules(ModuleList& modules, uint32_t process_id) {
  std::vector<MappedImage> images = read_process_maps(process_id);
  if (images.empty()) return false;
  std::erase_if(modules, [&](const ModuleRecord& record) {
    return std::none_of(images.begin(), images.end(),
                        [&](const MappedImage& image) { return image.start == record.image_base; });
  });
  for (const MappedImage& image : images) {
    bool known = std::any_of(modules.begin(), modules.end(),
                             [&](const ModuleRecord& record) { return record.image_base == image.start; });
    int32_t detail = 0;
    if (!known) register_mapped_module(modules, process_id, image, detail);
  }
  return true;
}

}  // namespace faultreport
