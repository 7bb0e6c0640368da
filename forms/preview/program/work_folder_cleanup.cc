#include "forms/preview/program/work_folder_cleanup.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/os/files/file.h"
#include "platform/os/files/folder_tree.h"
#include "platform/os/files/name_checks.h"

namespace printpreview {
namespace {

using platform::os::FileKind;

// Letters compared without their case, as the file names of the engine's
// work files are written in either (ASCII letters only).
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

// Whether `path` itself (a link not followed) is of `kind`.
bool is_kind(const std::string& path, FileKind kind) {
  std::optional<FileKind> found = platform::os::kind_without_links(path);
  return found && *found == kind;
}

bool ends_nocase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && same_nocase(text.substr(text.size() - end.size()), end);
}

// Deletes the files of `folder` that `chosen` picks, stopping at the first
// one that cannot be deleted.
template <typename Choice>
void delete_files(const std::string& folder, Choice chosen) {
  for (const platform::os::FolderEntry& entry : platform::os::folder_entries(folder)) {
    if (entry.kind == FileKind::kDirectory || !chosen(entry.name)) continue;
    if (!platform::os::file_delete(folder + "/" + entry.name)) return;
  }
}

void delete_named(const std::string& folder, std::string_view name) {
  delete_files(folder, [&](const std::string& entry) { return same_nocase(entry, name); });
}

bool engine_temporary(const std::string& name) {
  for (std::string_view kept : {"fnt.tmp", "rty.tmp", "err.tmp", "prt.tmp"}) {
    if (same_nocase(name, kept)) return true;
  }
  return false;
}

// The job's header file in the parent folder: the part of the folder's name
// from "HED" on, with ".tmp"; deleted only when it is a regular file.
void delete_header_file(const std::string& folder) {
  size_t slash = folder.find_last_of('/');
  std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash);
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  size_t hed = name.find("HED");
  if (hed == std::string::npos) return;
  if (parent.empty()) parent = "/";
  std::string header = parent + "/" + name.substr(hed) + ".tmp";
  if (is_kind(header, FileKind::kRegular)) platform::os::file_delete(header);
}

}  // namespace

bool marked_job_folder(const std::string& folder) {
  return !folder.empty() && is_kind(folder + "/" + kPreviewMarker, FileKind::kRegular);
}

void clean_work_folder(const PreviewCommandLine& o, bool marked) {
  const std::string& folder = o.work_folder;
  if (folder.empty()) return;
  bool real_folder = is_kind(folder, FileKind::kDirectory);
  if (marked && real_folder && !o.keep_all) {
    if (!o.keep_prt_tmp) delete_named(folder, "PRT.TMP");
    if (!o.keep_err_tmp) delete_named(folder, "ERR.TMP");
    if (!o.keep_fnt_tmp) delete_named(folder, "FNT.TMP");
    const std::string& prefix = o.page_file_prefix;
    delete_files(folder, [&](const std::string& name) {
      return name.size() >= prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 && ends_nocase(name, ".emf");
    });
    if (!o.keep_others) delete_files(folder, [](const std::string& name) { return !engine_temporary(name); });
    if (!o.keep_prt_tmp && !o.keep_err_tmp && !o.keep_fnt_tmp && !o.keep_others) {
      delete_named(folder, "RTY.TMP");
      delete_header_file(folder);
      platform::os::remove_folder_tree(folder);
    }
  }
  std::string marker = folder + "/" + kPreviewMarker;
  std::optional<FileKind> kind = platform::os::kind_without_links(marker);
  if (kind && *kind != FileKind::kDirectory) platform::os::file_delete(marker);
}

}  // namespace printpreview
