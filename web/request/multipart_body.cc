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

bool is_blank(char c) { return c == ' ' || c == '\t'; }

size_t skip_blanks(std::string_view text, size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// A parameter's value from `at`: a quoted string (a backslash takes the
// next character as it is) or a token running to a blank or ";". The
// place behind it, or npos for a quoted string without its closing quote.
size_t read_parameter_value(std::string_view text, size_t at, std::string* value) {
  value->clear();
  if (at < text.size() && text[at] == '"') {
    for (size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] == '"') return i + 1;
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      value->push_back(text[i]);
    }
    return std::string_view::npos;
  }
  size_t end = at;
  while (end < text.size() && text[end] != ';' && !is_blank(text[end])) ++end;
  value->assign(text.substr(at, end - at));
  return end;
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

// Where the parameters of a "Content-Disposition: form-data;" line begin
// (blanks allowed after the colon and around the semicolon), or npos.
size_t form_data_parameters(std::string_view line) {
  constexpr std::string_view kHeader = "Content-Disposition:", kKind = "form-data";
  size_t at = find_nocase(line, kHeader);
  if (at == std::string_view::npos) return at;
  at = skip_blanks(line, at + kHeader.size());
  if (find_nocase(line.substr(at, kKind.size()), kKind) != 0) return std::string_view::npos;
  at = skip_blanks(line, at + kKind.size());
  return at < line.size() && line[at] == ';' ? at + 1 : std::string_view::npos;
}

// Reads the headers of one part (from `headers` to `data_end`) into `part`.
int32_t read_part(std::string_view body, std::string_view terminator, size_t headers, size_t data_end,
                  MultipartPart* part) {
  std::string_view rest = body.substr(headers, data_end - headers);
  size_t line_end = rest.find(terminator);
  std::string_view line = rest.substr(0, line_end);
  size_t disposition = form_data_parameters(line);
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

bool multipart_boundary(std::string_view content_type, bool* multipart, std::string* boundary) {
  constexpr std::string_view kKind = "multipart/form-data";
  size_t kind = find_nocase(content_type, kKind);
  size_t at = kind == std::string_view::npos ? kind : skip_blanks(content_type, kind + kKind.size());
  *multipart = at != std::string_view::npos && (at == content_type.size() || content_type[at] == ';');
  if (!*multipart) return false;
  // The parameters: "; attribute=value", the value a token or a quoted
  // string, blanks allowed around each part.
  while (at < content_type.size() && content_type[at] == ';') {
    size_t name_at = skip_blanks(content_type, at + 1);
    size_t equals = content_type.find_first_of("=;", name_at);
    if (equals == std::string_view::npos) return false;
    if (content_type[equals] == ';') {  // a parameter without a value
      at = equals;
      continue;
    }
    std::string_view name = content_type.substr(name_at, equals - name_at);
    while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
    std::string value;
    at = read_parameter_value(content_type, skip_blanks(content_type, equals + 1), &value);
    if (at == std::string_view::npos) return false;
    if (name.size() == 8 && find_nocase(name, "boundary") == 0) {
      *boundary = std::move(value);
      return !boundary->empty();
    }
    at = skip_blanks(content_type, at);
  }
  return false;
}

int32_t split_multipart(std::string_view body, std::string_view boundary, std::vector<MultipartPart>* parts) {
  size_t first = body.find_first_of("\r\n");
  if (first == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
  size_t run = body.find_first_not_of("\r\n", first);
  size_t run_length = (run == std::string_view::npos ? body.size() : run) - first;
  if (run_length > 5) return WBSUB_MULTIPART_MALFORMED;
  std::string_view terminator = body.substr(first, run_length);
  // A body that never names its boundary is no form, not an empty one.
  if (body.find(boundary) == std::string_view::npos) return WBSUB_MULTIPART_MALFORMED;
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
