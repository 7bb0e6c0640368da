// Finding the data files a table was read from and copying them into a
// report, with the values of their password lines masked.
#include <cstring>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/platform/files/file_services.h"

namespace printerinfo {
namespace {

constexpr uint32_t kFindZeldDirFirst = 1;
constexpr uint32_t kFindLocalOnly = 5;   // ZELDDIR first, without the URL settings
constexpr uint32_t kReadAccess = 0;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kReadOnlyFile = 1;

bool failed_handle(void* handle) { return handle == nullptr || handle == reinterpret_cast<void*>(-1); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whether the line opens (after blanks) with the password keyword in any
// case, followed by a blank, a tab, a quote or the line's end; `keyword_end`
// receives where the keyword ends.
bool password_line(std::string_view line, size_t* keyword_end) {
  size_t at = 0;
  while (at < line.size() && is_blank(line[at])) ++at;
  const size_t length = sizeof kPasswordKeyword - 1;
  if (line.size() - at < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = line[at + i];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != kPasswordKeyword[i]) return false;
  }
  *keyword_end = at + length;
  return true;
}

bool has_cgi_path(ExZqTbl* context) {
  const VuxPara* settings = ExZqModGetVuxpara(context);
  return settings != nullptr && settings->cgi_path != nullptr && settings->cgi_path[0] != '\0';
}

}  // namespace

std::string pinf_mask_passwords(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  while (!text.empty()) {
    const size_t feed = text.find('\n');
    const std::string_view line = text.substr(0, feed == std::string_view::npos ? text.size() : feed + 1);
    text.remove_prefix(line.size());
    size_t keyword_end = 0;
    if (!password_line(line, &keyword_end)) {
      masked.append(line);
      continue;
    }
    size_t body = line.size();
    if (body > 0 && line[body - 1] == '\n') --body;
    if (body > 0 && line[body - 1] == '\r') --body;
    const std::string_view rest = line.substr(keyword_end, body - keyword_end);
    masked.append(line.substr(0, keyword_end));
    size_t blanks = 0;
    while (blanks < rest.size() && is_blank(rest[blanks])) ++blanks;
    masked.append(blanks > 0 ? rest.substr(0, blanks) : std::string_view(" "));
    masked.append("\"").append(kPasswordMask).append("\"");
    masked.append(line.substr(body));
  }
  return masked;
}

bool pinf_locate(ReportRun* run, const char* name) {
  run->located[0] = '\0';
  run->remote = 0;
  if (name == nullptr || *name == '\0') return false;
  uint32_t error = 0;
  if (ExZqFilUrlCheck(name) > 0) {
    run->remote = 1;
    return ZqFindFile(run->context, nullptr, name, run->located, kFindZeldDirFirst, &error) == 1;
  }
  if (ZqFindFile(run->context, nullptr, name, run->located, kFindLocalOnly, &error) == 1) return true;
  run->located[0] = '\0';
  if (!has_cgi_path(run->context)) return false;
  run->remote = 1;
  if (ZqFindFile(run->context, nullptr, name, run->located, kFindZeldDirFirst, &error) == 1) return true;
  run->located[0] = '\0';
  return false;
}

bool pinf_copy_located(ReportRun* run, const char* before) {
  if (run->located[0] == '\0') return false;
  uint32_t error = 0;
  void* file = ExZqFilUrlCreateFile(run->context, run->located, kReadAccess, kShareRead, kOpenExisting, kReadOnlyFile,
                                    run->remote, &error);
  if (failed_handle(file)) return false;
  uint32_t size = 0, high = 0;
  if (ExZqFilUrlGetFileSize(run->context, file, &size, &high, &error) != 0 || high != 0) {
    ExZqFilUrlCloseHandle(run->context, file, &error);
    return false;
  }
  if (before != nullptr) pinf_write(run, before, std::strlen(before));
  char* bytes = nullptr;
  ZqSpgetList parts[] = {{&bytes, size + 1}, {nullptr, printplatform::kSpgetListEnd}};
  MemHandle block = size < UINT32_MAX - 8 ? ExZqMemSpget(parts, &error) : nullptr;
  if (block == nullptr) {
    pinf_record_error(run, kRunNoMemory);
    ExZqFilUrlCloseHandle(run->context, file, &error);
    return true;
  }
  uint32_t got = 0;
  if (ExZqFilUrlReadFile(run->context, bytes, size, &got, file, nullptr, &error) != 0) got = 0;
  ExZqFilUrlCloseHandle(run->context, file, &error);
  const std::string masked = pinf_mask_passwords(std::string_view(bytes, got));
  pinf_write(run, masked.data(), masked.size());
  ExZqMemSpdel(block);
  return true;
}

}  // namespace printerinfo
