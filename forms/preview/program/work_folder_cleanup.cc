#include "forms/preview/program/work_folder_cleanup.h"

#include <dirent.h>
#include <ftw.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace printpreview {
namespace {

struct FolderEntry {
  std::string name;
  bool directory;
};

// The entries directly in `folder`, without following links.
std::vector<FolderEntry> folder_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    if (lstat((folder + "/" + name).c_str(), &status) != 0) continue;
    entries.push_back({name, S_ISDIR(status.st_mode)});
  }
  closedir(dir);
  return entries;
}

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool ends_nocase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && same_nocase(text.substr(text.size() - end.size()), end);
}

// Deletes the files of `folder` that `chosen` picks, stopping at the first
// one that cannot be deleted.
template <typename Choice>
void delete_files(const std::string& folder, Choice chosen) {
  for (const FolderEntry& entry : folder_entries(folder)) {
    if (entry.directory || !chosen(entry.name)) continue;
    if (unlink((folder + "/" + entry.name).c_str()) != 0) return;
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

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);  // a failure leaves that branch in place
  return 0;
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
  struct stat status;
  if (lstat(header.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(header.c_str());
}

}  // namespace

bool marked_job_folder(const std::string& folder) {
  struct stat status;
  return !folder.empty() && lstat((folder + "/" + kPreviewMarker).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void clean_work_folder(const PreviewCommandLine& o, bool marked) {
  const std::string& folder = o.work_folder;
  if (folder.empty()) return;
  struct stat status;
  bool real_folder = lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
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
      nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    }
  }
  std::string marker = folder + "/" + kPreviewMarker;
  if (lstat(marker.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) unlink(marker.c_str());
}

}  // namespace printpreview
