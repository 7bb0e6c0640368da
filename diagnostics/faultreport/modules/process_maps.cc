#include "diagnostics/faultreport/modules/process_maps.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/os/debuggee/procfs_path.h"

namespace faultreport {

namespace {

bool hex_field(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

std::string_view next_field(std::string_view& line) {
  size_t begin = line.find_first_not_of(' ');
  if (begin == std::string_view::npos) return line = {}, std::string_view{};
  line.remove_prefix(begin);
  size_t end = line.find(' ');
  std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return field;
}

// One line: "start-end perms offset major:minor inode path".
bool parse_line(std::string_view line, MappedImage& image, uint64_t& offset) {
  std::string_view range = next_field(line);
  next_field(line);  // permissions
  std::string_view offset_text = next_field(line);
  std::string_view device = next_field(line);
  std::string_view inode = next_field(line);
  size_t dash = range.find('-');
  size_t colon = device.find(':');
  uint64_t major = 0, minor = 0;
  if (dash == std::string_view::npos || colon == std::string_view::npos || !hex_field(range.substr(0, dash), image.start) ||
      !hex_field(range.substr(dash + 1), image.end) || !hex_field(offset_text, offset) ||
      !hex_field(device.substr(0, colon), major) || !hex_field(device.substr(colon + 1), minor) || inode.empty())
    return false;
  image.inode = 0;
  for (char c : inode) {
    if (c < '0' || c > '9') return false;
    image.inode = image.inode * 10 + static_cast<uint64_t>(c - '0');
  }
  image.device = makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor));
  size_t path = line.find_first_not_of(' ');
  if (path == std::string_view::npos || line[path] != '/' || image.inode == 0) return false;
  image.path = std::string(line.substr(path));
  image.map_end = image.end;
  return image.start < image.end;
}

}  // namespace

std::vector<MappedImage> parse_process_maps(std::string_view text) {
  std::vector<MappedImage> images;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    MappedImage image;
    uint64_t offset = 0;
    if (!parse_line(line, image, offset)) continue;
    auto same_file = [&](const MappedImage& known) {
      return known.inode == image.inode && known.device == image.device && known.path == image.path;
    };
    // A mapping from the file's first byte starts an image, unless it lies
    // right behind the last image of the file: a linker that packs the
    // segments into the first pages maps each of them from offset 0.
    auto last = std::find_if(images.rbegin(), images.rend(), same_file);
    if (offset == 0 && (last == images.rend() || last->end != image.start)) {
      images.push_back(std::move(image));
      continue;
    }
    // A later mapping of the same file widens its image.
    if (last != images.rend() && image.end > last->end) last->end = image.end;
  }
  return images;
}

std::vector<MappedImage> read_process_maps(uint32_t process_id) {
  char name[64];
  platform::os::procfs_path(name, sizeof name, process_id, "maps");
  std::ifstream file(name);
  std::stringstream text;
  text << file.rdbuf();
  return parse_process_maps(text.str());
}

}  // namespace faultreport
