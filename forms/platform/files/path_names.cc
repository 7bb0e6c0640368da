// Joining and splitting names, folder lists and the full-path test. "\"
// and "/" both separate local names, "/" alone a URL's; every search walks
// the text character by character, so the second byte of a double-byte
// character is never taken for a separator.
#include <cstring>

#include "forms/platform/files/path_forms.h"
#include "forms/platform/text_services.h"

namespace printplatform::files {
namespace {

const char* later(const char* a, const char* b) { return a == nullptr ? b : b == nullptr || a > b ? a : b; }

// The last separator of the text, or null.
const char* last_separator(const char* text) {
  const char* slash = ExZqStrStrrchr(text, "/");
  return ExZqFilUrlCheck(text) > 0 ? slash : later(slash, ExZqStrStrrchr(text, "\\"));
}

}  // namespace

bool ends_in_separator(const char* text) {
  int32_t length = 0;
  const char* last = ExZqStrGetLastChar(text, &length);
  return length == 1 && (*last == '/' || (*last == '\\' && ExZqFilUrlCheck(text) == 0));
}

bool copy_text(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (text.size() >= size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string join_path(const char* folder, const char* name, const char* extension) {
  std::string path;
  if (folder != nullptr && *folder != '\0') {
    path = folder;
    if (!ends_in_separator(folder)) path += ExZqFilGetDirCode(folder, nullptr);
  }
  if (name != nullptr && *name != '\0') {
    path += name;
    if (extension != nullptr && *extension != '\0') {
      if (*extension != '.') path += '.';
      path += extension;
    }
  }
  return path;
}

bool split_path(const char* path, int32_t mode, PathParts& parts) {
  parts = {};
  if (std::strlen(path) >= kZqPathBuffer) return false;
  const char* separator = last_separator(path);
  std::string rest;
  if (separator != nullptr && separator[1] == '\0') {
    parts.folder = path;
    return true;
  }
  if (separator != nullptr) {
    parts.folder.assign(path, separator);
    rest = separator + 1;
  } else {
    rest = path;
  }
  const char* dot = mode == 1 ? ExZqStrStrrchr(rest.c_str(), ".") : nullptr;
  if (dot != nullptr) {
    parts.name.assign(rest.c_str(), dot);
    parts.extension = dot + 1;
  } else {
    parts.name = rest;
  }
  return true;
}

}  // namespace printplatform::files

using printplatform::files::copy_text;

PRINTPLATFORM_API const char* ExZqFilGetPathCode() { return ";"; }

// Local names and URLs are both written with "/" on this system.
PRINTPLATFORM_API const char* ExZqFilGetDirCode(const char* path, int32_t* url_length) {
  if (url_length != nullptr) *url_length = path == nullptr ? 0 : ExZqFilUrlCheck(path);
  return "/";
}

PRINTPLATFORM_API const char* ExZqFilGetDirName(const char* folders, char* entry) {
  if (entry != nullptr) entry[0] = '\0';
  if (folders == nullptr || *folders == '\0') return nullptr;
  const char* semicolon = ExZqStrSearch(folders + ExZqFilUrlCheck(folders), ";");
  const std::string first = semicolon == nullptr ? std::string(folders) : std::string(folders, semicolon);
  copy_text(first, entry, kZqPathBuffer);
  return semicolon == nullptr ? nullptr : semicolon + 1;
}

PRINTPLATFORM_API int32_t ExZqFilFullpathCheck(const char* path) {
  if (path == nullptr) return -1;
  if (ExZqFilUrlCheck(path) > 0 || path[0] == '\\' || path[0] == '/') return 0;
  return ExZqStrSearch(path, ":") != nullptr ? 0 : -1;
}

// A joined path that would not fit a 1,040-byte buffer gives the empty text.
PRINTPLATFORM_API void ExZqFilCreatePath(const char* folder, const char* name, const char* extension, char* path) {
  copy_text(printplatform::files::join_path(folder, name, extension), path, kZqPathBuffer);
}

// A path of 1,040 bytes or more empties every output given.
PRINTPLATFORM_API void ExZqFilSplitPath(const char* path, char* folder, char* name, char* extension, int32_t mode) {
  if (path == nullptr || *path == '\0') return;
  printplatform::files::PathParts parts;
  printplatform::files::split_path(path, mode, parts);  // a refused path leaves every part empty
  copy_text(parts.folder, folder, kZqPathBuffer);
  copy_text(parts.name, name, kZqPathBuffer);
  copy_text(parts.extension, extension, kZqPathBuffer);
}
