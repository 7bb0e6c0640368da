#include "outside/iconvbridge/text_paths.h"

#include <strings.h>

#include <cstring>
#include <optional>
#include <string>

#include "forms/aux/codeconv/conversion_handle.h"
#include "outside/iconvbridge/ymk_paths.h"
#include "platform/os/codepages/charset_converter.h"

namespace iconvbridge {
namespace {

using codeconv::kErrorInvalid;
using codeconv::kErrorNoRoom;
using codeconv::kErrorRefused;
using codeconv::kErrorTruncated;

// Names compared in any case.
bool same_name(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// The glibc name of a partner set of "S90" or of the YMK sets.
std::optional<std::string> glibc_name(std::string_view name) {
  struct Row {
    const char* name;
    const char* glibc;
  } static constexpr kRows[] = {
      {"sjis", "CP932"},     {"shift_jis", "CP932"}, {"ucs2", "UCS-2BE"}, {"ucs2le", "UCS-2LE"},
      {"utf8", "UTF-8"},     {"u90", "EUC-JP"},      {"s90", "EUC-JP-MS"},
  };
  for (const Row& row : kRows) {
    if (same_name(name, row.name)) return row.glibc;
  }
  return std::nullopt;
}

bool is_unicode_name(const std::string& glibc) { return glibc.rfind("UCS-2", 0) == 0 || glibc == "UTF-8"; }

// "S90" and its partners, converted by glibc.
class GlibcPath : public TextPath {
 public:
  GlibcPath(const std::string& to, const std::string& from)
      : converter_(to.c_str(), from.c_str()), from_unicode_(is_unicode_name(from)) {}
  bool valid() const { return converter_.valid(); }

  int64_t convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left, int32_t& error) override {
    const char* from = reinterpret_cast<const char*>(*in);
    char* to = reinterpret_cast<char*>(*out);
    const auto status = converter_.convert(from, *in_left, to, *out_left);
    *in = reinterpret_cast<const uint8_t*>(from);
    *out = reinterpret_cast<uint8_t*>(to);
    using Status = platform::os::CharsetConverter::Status;
    switch (status) {
      case Status::kDone:
        return 0;
      case Status::kNoRoom:
        error = kErrorNoRoom;
        return -1;
      case Status::kIncomplete:
        error = kErrorTruncated;
        return -1;
      case Status::kInvalid:
        // Every EUC-JP-MS character has a Unicode form: a refused Unicode
        // source character is one without an equivalent.
        error = from_unicode_ ? kErrorRefused : kErrorInvalid;
        return -1;
    }
    return 0;
  }
  void reset() override { converter_.reset(); }

 private:
  platform::os::CharsetConverter converter_;
  bool from_unicode_;
};

}  // namespace

std::unique_ptr<TextPath> open_text_path(std::string_view to, std::string_view from) {
  if (same_name(from, "ymkkana") || same_name(from, "ymkascii")) {
    return open_ymk_source_path(same_name(from, "ymkkana"), to);
  }
  if (same_name(to, "ymkkana") || same_name(to, "ymkascii")) return open_ymk_target_path(same_name(to, "ymkkana"), from);
  // "S90", and "U90" with a Unicode set (the converters have no EUC and
  // Unicode pair), go through glibc.
  auto target = glibc_name(to), source = glibc_name(from);
  if (!target || !source) return nullptr;
  const bool s90 = *target == "EUC-JP-MS" || *source == "EUC-JP-MS";
  const bool u90_unicode = (*target == "EUC-JP" && is_unicode_name(*source)) ||
                           (*source == "EUC-JP" && is_unicode_name(*target));
  if (!s90 && !u90_unicode) return nullptr;
  auto path = std::make_unique<GlibcPath>(*target, *source);
  return path->valid() ? std::move(path) : nullptr;
}

}  // namespace iconvbridge
