#include "diagnostics/faultreport/report/report_names.h"

#include <cstdio>
#include <filesystem>

#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report_state.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/folder_tree.h"

namespace faultreport {
namespace {

std::string stem_of(const std::string& file_name) {
  size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

bool existing_folder(const std::string& path) {
  auto status = platform::os::file_status(path);
  return status && status->kind == platform::os::FileKind::kDirectory;
}

// The folder an option names, or the default folder when it names none
// that exists.
std::string chosen_folder(const std::string& given, const std::string& base, const std::string& fallback) {
  if (given.empty()) return fallback;
  std::string folder = absolute_folder(given, base);
  return !folder.empty() && existing_folder(folder) ? folder : fallback;
}

}  // namespace

std::string absolute_folder(const std::string& name, const std::string& base) {
  std::string native = platform::os::native_path(name);
  std::filesystem::path path(native);
  if (!platform::os::absolute_path(name)) {
    if (base.empty()) return {};
    path = std::filesystem::path(platform::os::native_path(base)) / path;
  }
  std::string normal = path.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.size() < kFolderBytes ? normal : std::string();
}

void make_report_names() {
  ReportState& state = report_state();
  const auto& t = state.start_time;
  char tail[64];
  std::snprintf(tail, sizeof tail, "_%X_%hu%02hu%02hu-%02hu%02hu%02hu", state.process_id, t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  std::string stem = stem_of(state.application_file_name) + tail;
  if (state.report_file_name.empty()) {
    state.report_file_name = stem + ".log";
    state.dump_file_name = stem + kDumpFileEnding;
  } else {
    state.dump_file_name = stem_of(state.report_file_name) + kDumpFileEnding;
  }
}

void choose_output_folders() {
  ReportState& state = report_state();
  state.default_folder = default_report_folder();
  std::string current = platform::os::current_directory().value_or("");
  const std::string& report_base = state.no_response_mode ? current : state.application_folder;
  state.report_folder = chosen_folder(state.report_folder, report_base, state.default_folder);
  state.dump_folder = chosen_folder(state.dump_folder, state.application_folder, state.default_folder);
  // The default folder is made on first use, readable by its owner alone:
  // reports hold the failed process's environment and memory.
  if (!state.default_folder.empty() && !existing_folder(state.default_folder)) {
    platform::os::make_private_folders(state.default_folder);
  }
}

}  // namespace faultreport
