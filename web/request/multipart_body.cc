#include "web/request/multipart_body.h"

#include <algorithm>
#include <string>

#include "web/websub.h"

namespace websub {
namespace {

constexpr size_t kHeaderTextRoom = 2049;

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The first place of `pattern` in `text` from `from`, letters in any case.
size_t find_nocase(std::string_view text, std::string_view pattern, size_t from = 0) {
  if (pattern.empty() || from > text.size()) return std::string_view::npos;
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), pattern.begin(), pattern.end(),
                        [](char a, char b) { return folded(a) == folded(b); });
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

std::string_view capped(std::string_view text) { return text.substr(0, kHeaderTextRoom); }

// The quoted text after `keyword` and a quote in `line` from `from`; npos
// in `end` when there is none.
std::string_view quoted_after(std::string_view line, std::string_view keyword, size_t from, size_t* end) {
  *end = std::string_view::npos;
  size_t at = find_nocase(line, keyword, from);
  if (at == std::string_view::npos) return {};
  size_t open = at + keyword.size();
  if (open >= line.size() || line[open] != '"') return {};
  size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  *end = close;
  return line.substr(open + 1, close - open - 1);
}

// Reads the headers of one part (from `headers` to `data_end`) into `part`.
int32_t read_part(std::string_view body, std::string_view terminator, size_t headers, size_t data_end,
                  MultipartPart* part) {
  std::string_view rest = body.substr(headers, data_end - headers);
  size_t line_end = rest.find(terminator);
  std::string_view line = rest.substr(0, line_end);
  size_t disposition = find_nocase(line, "Content-Disposition: form-data; ");
  if (disposition == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
  size_t name_end = 0;
  part->name = capped(quoted_after(line, "name=", disposition, &name_end));
  if (name_end == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
  if (name_end + 1 < line.size() && line[name_end + 1] == ';') {
    size_t file_end = 0;
    std::string_view file_name = quoted_after(line, "filename=", name_end, &file_end);
    if (file_end != std::string_view::npos) {
      part->is_file = true;
      part->file_name = capped(file_name);
    }
  }
  if (terminator.size() == 5) return WBSUB_MULTIPART_MALFORMED;
  if (part->is_file) {
    if (line_end == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
    std::string_view next = rest.substr(line_end + terminator.size());
    std::string_view next_line = next.substr(0, next.find(terminator));
    constexpr std::string_view kType = "Content-Type: ";
    if (next_line.size() >= kType.size() && find_nocase(next_line.substr(0, kType.size()), kType) == 0) {
      part->content_type = capped(next_line.substr(kType.size()));
    }
  }
  std::string twice = std::string(terminator) + std::string(terminator);
  size_t empty_line = rest.find(twice);
  if (empty_line == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
  size_t data_start = headers + empty_line + twice.size();
  part->data = data_start >= data_end ? std::string_view() : body.substr(data_start, data_end - data_start);
  return 0;
}

}  // namespace

bool multipart_boundary(std::string_view content_type, bool* multipart, std::string_view* boundary) {
  size_t kind = find_nocase(content_type, "multipart/form-data; ");
  *multipart = kind != std::string_view::npos;
  if (!*multipart) return false;
  size_t at = find_nocase(content_type, "boundary=", kind);
  if (at == std::string_view::npos) return false;
  *boundary = content_type.substr(at + 9);
  return !boundary->empty();
}

int32_t split_multipart(std::string_view body, std::string_view boundary, std::vector<MultipartPart>* parts) {
  size_t first = body.find_first_of("\r\n");
  if (first == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
  size_t run = body.find_first_not_of("\r\n", first);
  size_t run_length = (run == std::string_view::npos ? body.size() : run) - first;
  if (run_length > 5) return WBSUB_MULTIPART_MALFORMED;
  std::string_view terminator = body.substr(first, run_length);
  size_t position = 0;
  while (true) {
    size_t at = body.find(boundary, position);
    if (at == std::string_view::npos) return 0;
    size_t line_end = body.find(terminator, at + boundary.size());
    if (line_end == std::string_view::npos) return 0;
    size_t headers = line_end + terminator.size();
    size_t next = body.find(boundary, headers);
    if (next == std::string_view::npos) return 0;
    // The data ends at the last line end before the next boundary.
    size_t data_end = std::string_view::npos;
    for (size_t q = next >= headers + terminator.size() ? next - terminator.size() : headers;; --q) {
      if (body.compare(q, terminator.size(), terminator) == 0) {
        data_end = q;
        break;
      }
      if (q == headers) break;
    }
    if (data_end == std::string_view::npos) data_end = headers;
    MultipartPart part;
    if (int32_t result = read_part(body, terminator, headers, data_end, &part); result != 0) return result;
    parts->push_back(part);
    position = next;
  }
}

}  // namespace websub
