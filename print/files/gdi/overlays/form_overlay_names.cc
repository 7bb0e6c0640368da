// Overlay file names: folder, type prefix, the overlay's name and suffix, as
// each route reads its settings, and the plug-in letter of a printer. The
// overlay name comes from programs' control records and the member names
// from overlay files: a name that would reach another folder is refused.
#include <cstring>
#include <optional>

#include "platform/os/settings/registry.h"
#include "print/files/control/plain_file_name.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

constexpr size_t kFileNameLimit = 1023;
constexpr size_t kPluginFolderLimit = 1012;
constexpr int32_t kFolderBuffer = 1024;
constexpr int32_t kShortBuffer = 4;

// A folder is followed by one backslash unless it names a drive ("C:").
std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != ':') folder += '\\';
  return folder;
}

std::optional<std::string> option_text(PCB* pcb, const char* name, int32_t size) {
  std::string buffer(static_cast<size_t>(size) + 1, '\0');
  std::optional<int32_t> length = read_option(pcb, name, buffer.data(), size + 1);
  if (!length) return std::nullopt;
  buffer.resize(static_cast<size_t>(*length));
  return buffer;
}

// The suffix of the plug-in route, made once per file.
void make_plugin_suffix(PCB* pcb, GdiFileState* state) {
  if (state->overlay_suffix[0] != '\0') return;
  SettingValue value = read_print_setting(pcb, std::string_view(state->print_info_file, state->print_info_file_length),
                                          kOverlaySuffixSetting, kShortBuffer);
  std::string suffix = ".OVD";
  if (value.source != SettingSource::kDefault) {
    suffix = setting_is_none(value.text) ? "." : "." + value.text.substr(0, 3);
  }
  std::memset(state->overlay_suffix, 0, sizeof state->overlay_suffix);
  std::memcpy(state->overlay_suffix, suffix.data(), suffix.size());
}

// The plug-in route's suffix as a name ends with it. A lone "." (no
// extension) is left out: the file system here keeps a trailing dot.
std::string plugin_suffix(const GdiFileState* state) {
  std::string suffix(state->overlay_suffix, strnlen(state->overlay_suffix, sizeof state->overlay_suffix));
  return suffix == "." ? std::string() : suffix;
}

}  // namespace

char printer_mode_letter(const char* printer_name) {
  using namespace platform::os;
  RegistryKey key;
  if (printer_name == nullptr ||
      open_key(registry_root(RegistryRoot::kCurrentUser), kPrinterModeKey, KeyAccess::kRead, key) !=
          RegistryResult::kSuccess) {
    return 'G';
  }
  char value[4] = {};
  uint32_t size = sizeof value;
  if (query_value(key, printer_name, nullptr, value, &size) != RegistryResult::kSuccess || size == 0) return 'G';
  // The letter names the plug-in file that is loaded: only a capital letter
  // may stand there.
  return value[0] >= 'A' && value[0] <= 'Z' ? value[0] : 'G';
}

std::string overlay_file_name(PCB* pcb, GdiFileState* state, OverlayRoute route, std::string_view name) {
  name = name.substr(0, std::min(name.find(' '), size_t{4}));
  if (!plain_file_name(name)) return {};
  std::string folder, prefix, suffix;
  std::string_view info(state->print_info_file, static_cast<size_t>(state->print_info_file_length));
  if (route == OverlayRoute::kPlugin) {
    SettingValue dir = read_print_setting(pcb, info, kOverlayFolderSetting, kFolderBuffer);
    if (dir.cut || dir.text.size() > kPluginFolderLimit) return {};
    folder = with_separator(dir.text);
    SettingValue type = read_print_setting(pcb, info, kOverlayTypeSetting, kShortBuffer);
    prefix = setting_is_none(type.text) ? "" : type.text;
    make_plugin_suffix(pcb, state);
    suffix = plugin_suffix(state);
  } else {
    std::optional<std::string> dir = option_text(pcb, "FOVLDIR", kFolderBuffer);
    if (dir && dir->size() > kFileNameLimit) return {};
    folder = with_separator(dir.value_or(""));
    prefix = option_text(pcb, "FOVLTYPE", kShortBuffer).value_or("KOL5").substr(0, kShortBuffer);
    std::optional<std::string> ovd = option_text(pcb, "OVD_SUFFIX", kShortBuffer);
    suffix = !ovd ? ".OVD" : setting_is_none(*ovd) ? "" : "." + ovd->substr(0, kShortBuffer);
  }
  std::string file = folder + prefix + std::string(name) + suffix;
  return file.size() > kFileNameLimit ? std::string() : file;
}

std::string member_file_name(const GdiFileState* state, std::string_view file_name, const char* member) {
  std::string_view name(member, 8);
  while (!name.empty() && name.back() == '\0') name.remove_suffix(1);
  if (name.empty() || !plain_file_name(name)) return {};
  size_t folder_end = file_name.find_last_of("\\:");
  std::string_view folder = folder_end == std::string_view::npos ? std::string_view() : file_name.substr(0, folder_end + 1);
  std::string file = std::string(folder) + std::string(name) + plugin_suffix(state);
  return file.size() > kFileNameLimit ? std::string() : file;
}

}  // namespace printfiles
