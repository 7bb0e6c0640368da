// The frame every descriptive section of the log shares, its formatting,
// and the Shift JIS form of the Japanese labels.
#include <iconv.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "forms/platform/journal/journal_internal.h"

namespace printjournal {

// Formats text, converts labels to Shift JIS and frames log sections. formatted measures the
// result with a first vsnprintf pass and fills it with a second, which needs its own copy of the
// argument list because the first pass uses the list up. shift_jis converts a label once and keeps
// it for the life of the process. A Section prepares its file in the constructor, passes blocks to
// ZqLogFil_Emit, and restores in the destructor the flags it cleared.
std::string formatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

namespace {

std::string converted(const char* utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return utf8;
  // A UTF-8 character takes at least one byte and its CP932 form at most two, so twice the input
  // length is enough.
  std::string out(std::strlen(utf8) * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8);
  size_t in_left = std::strlen(utf8);
  char* at = out.data();
  size_t out_left = out.size();
  const bool whole = iconv(converter, &in, &in_left, &at, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!whole) return utf8;
  // Cuts the unused tail: the 9 bytes of "ページ" get a 19-byte buffer, 13 bytes stay free, and 6
  // remain.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

const std::string& shift_jis(const char* utf8) {
  static std::mutex mutex;
  static std::map<std::string, std::string> labels;   // nodes stay put: the references hold
  std::lock_guard<std::mutex> hold(mutex);
  auto found = labels.find(utf8);
  // A label that could not be converted is stored as well, so the conversion is not tried again.
  if (found == labels.end()) found = labels.emplace(utf8, converted(utf8)).first;
  return found->second;
}

Section::Section(LogTbl* table, int32_t kind, int32_t level) : table_(table), kind_(kind), level_(level) {
  if ((table->flags & kLogFileOutputMask) == 0) return;
  int32_t error = 0;
  if (ZqLogFil_Ready(table, kind, &error) == 1) return;
  if ((table->flags & kLogAuditForwarding) == 0) {
    open_ = false;
    return;
  }
  // Read after ZqLogFil_Ready on purpose: if the failed open already switched file output off for
  // the job, nothing is saved here and the destructor turns nothing back on.
  cleared_ = table->flags & kLogFileOutputMask;
  table->flags &= ~kLogFileOutputMask;
}

Section::~Section() {
  if (!open_) return;
  int32_t error = 0;
  ZqLogFil_Release(table_, kind_, &error);
  table_->flags |= cleared_;
}

void Section::emit(const std::string& block, int32_t level) const {
  if (!open_) return;
  int32_t error = 0;
  ZqLogFil_Emit(table_, block.data(), static_cast<int32_t>(block.size()), kind_, &error, level);
}

}  // namespace printjournal
