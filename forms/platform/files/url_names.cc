// Tells a URL from a local name: a scheme prefix in any case, and the URL
// length up to the first "/" or ";" after it.
#include <cctype>
#include <cstring>

#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

namespace {

// Tried in this order, so "HTTPS://" is found before "HTTP://".
constexpr const char* kSchemes[] = {"HTTPS://", "HTTP://", "FTP://", "GOPHER://", "FILE://"};

// The prefixes are ASCII: a double-byte lead byte never equals one of
// their bytes, so comparing byte by byte in upper case is exact.
bool starts_with_scheme(const char* name, const char* scheme) {
  for (size_t i = 0; scheme[i] != '\0'; ++i) {
    if (name[i] == '\0' || std::toupper(static_cast<unsigned char>(name[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqFilUrlCheck(const char* name) {
  if (name == nullptr) return 0;
  for (const char* scheme : kSchemes) {
    if (!starts_with_scheme(name, scheme)) continue;
    const char* rest = name + std::strlen(scheme);
    const char* slash = ExZqStrSearch(rest, "/");
    const char* semicolon = ExZqStrSearch(rest, ";");
    const char* end = slash == nullptr ? semicolon : semicolon == nullptr || slash < semicolon ? slash : semicolon;
    return static_cast<int32_t>(end != nullptr ? end - name : std::strlen(name));
  }
  return 0;
}
