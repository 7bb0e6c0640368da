#include "forms/aux/netfetch/formats/reply_headers.h"

#include <cctype>

namespace netfetch {

namespace {

// The most raw header text kept; longer headers are never traced whole.
constexpr size_t kLongestRawHeaders = 64 * 1024;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  }
  return true;
}

std::optional<uint32_t> decimal(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

bool ReplyHeaders::feed(std::string_view line) {
  if (complete_) return false;
  std::string_view content = trimmed(line);
  if (line.substr(0, 5) == "HTTP/") {
    // A new reply begins: an interim reply's fields are forgotten.
    *this = ReplyHeaders();
    in_reply_ = true;
    size_t space = content.find(' ');
    std::string_view code = space == std::string_view::npos ? std::string_view{} : content.substr(space + 1, 3);
    status_ = decimal(code).value_or(0);
  } else if (!in_reply_) {
    return false;
  }
  if (raw_.size() < kLongestRawHeaders) {
    raw_.append(content);
    raw_.append("\r\n");
  }
  if (content.empty()) {
    if (status_ >= 100 && status_ < 200) {
      in_reply_ = false;
      return false;
    }
    complete_ = true;
    return true;
  }
  take_field(content);
  return false;
}

void ReplyHeaders::take_field(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = trimmed(line.substr(0, colon));
  std::string_view value = trimmed(line.substr(colon + 1));
  if (same_name(name, "Content-Length")) content_length_ = decimal(value);
  else if (same_name(name, "Location")) location_ = std::string(value);
}

}  // namespace netfetch
