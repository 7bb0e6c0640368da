#include "runtime/core/options/profile_scanner.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_end(char c) { return c == '\n' || c == '\r'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view without_trailing_spaces_and_tabs(std::string_view text) {
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

class Scanner {
 public:
  Scanner(std::string_view text, const ProfileSearch& search) : text_(text), search_(search) {}

  bool at_end() const { return pos_ >= text_.size(); }
  size_t position() const { return pos_; }
  // The text of the line that begins at `start`, without its line end.
  std::string_view line_from(size_t start) const {
    size_t end = start;
    while (end < text_.size() && !line_end(text_[end])) ++end;
    return text_.substr(start, end - start);
  }
  char peek() const { return text_[pos_]; }

  // The width of the character at `at`: 2 for an ANSI double-byte one.
  size_t width(size_t at) const {
    if (search_.utf8 || at + 1 >= text_.size()) return 1;
    return (*search_.lead_bytes)[static_cast<unsigned char>(text_[at])] ? 2 : 1;
  }

  void skip_blanks() {
    while (!at_end() && blank(text_[pos_])) ++pos_;
  }

  // A lone CR ends a comment or a header line as it ends a key line, so
  // that the line after it is read as the setup tool shows it.
  void skip_line() {
    while (!at_end() && !line_end(text_[pos_])) pos_ += width(pos_);
    if (!at_end()) ++pos_;
  }

  // Skips blanks, line ends and comment lines; false at the end of the text.
  bool next_content() {
    for (;;) {
      skip_blanks();
      if (at_end()) return false;
      char c = text_[pos_];
      if (line_end(c)) ++pos_;
      else if (c == ';') skip_line();
      else return true;
    }
  }

  // At "[": the header's name, or false when a line end comes before "]".
  // The scanner ends up after the line.
  bool header_name(std::string_view& name) {
    ++pos_;
    skip_blanks();
    size_t start = pos_;
    while (!at_end() && text_[pos_] != ']' && !line_end(text_[pos_])) pos_ += width(pos_);
    bool closed = !at_end() && text_[pos_] == ']';
    name = without_trailing_spaces(text_.substr(start, pos_ - start));
    skip_line();
    return closed;
  }

  // The key part of a line up to "=": false when the line ends first (the
  // scanner then ends up after the line), `bracket` when a "[" comes before
  // the "=".
  bool key_part(std::string_view& key, bool& bracket, bool bracket_is_data = false) {
    size_t start = pos_;
    bracket = false;
    while (!at_end() && text_[pos_] != '=' && !line_end(text_[pos_])) {
      if (text_[pos_] == '[' && !bracket_is_data) bracket = true;
      pos_ += width(pos_);
    }
    if (bracket) return false;
    if (at_end() || text_[pos_] != '=') {
      skip_line();
      return false;
    }
    key = without_trailing_spaces_and_tabs(text_.substr(start, pos_ - start));
    ++pos_;
    return true;
  }

  // After "=": the value to the line end; false when only blanks are left
  // before the end of the text.
  bool value(std::string_view& value) {
    skip_blanks();
    if (at_end()) return false;
    size_t start = pos_;
    while (!at_end() && !line_end(text_[pos_])) pos_ += width(pos_);
    value = without_trailing_spaces_and_tabs(text_.substr(start, pos_ - start));
    return true;
  }

  bool same(std::string_view found, std::string_view wanted, bool any_case) const {
    if (found.size() != wanted.size()) return false;
    if (!any_case) return found == wanted;
    for (size_t i = 0; i < found.size();) {
      size_t w = search_.utf8 ? 1 : width_in(found, i);
      if (w == 2) {
        // Both bytes of a double-byte character compare as they are.
        if (found.substr(i, 2) != wanted.substr(i, 2)) return false;
      } else if (upper(found[i]) != upper(wanted[i])) {
        return false;
      }
      i += w;
    }
    return true;
  }

 private:
  size_t width_in(std::string_view bytes, size_t at) const {
    if (at + 1 >= bytes.size()) return 1;
    return (*search_.lead_bytes)[static_cast<unsigned char>(bytes[at])] ? 2 : 1;
  }

  std::string_view text_;
  const ProfileSearch& search_;
  size_t pos_ = 0;
};

}  // namespace

ProfileFind find_profile_value(std::string_view text, const ProfileSearch& search, std::string_view& value) {
  Scanner scan(text, search);
  // The first section of the name asked for.
  for (;;) {
    if (!scan.next_content()) return ProfileFind::kNoSection;
    std::string_view name;
    if (scan.peek() != '[') scan.skip_line();
    else if (scan.header_name(name) && scan.same(name, search.section, search.section_any_case)) break;
  }
  // Its lines up to the next header.
  for (;;) {
    if (!scan.next_content() || scan.peek() == '[') return ProfileFind::kNoKey;
    std::string_view key;
    bool bracket = false;
    if (!scan.key_part(key, bracket)) {
      if (bracket) return ProfileFind::kNoKey;
      continue;
    }
    if (scan.same(key, search.key, search.key_any_case)) {
      return scan.value(value) ? ProfileFind::kFound : ProfileFind::kNoValue;
    }
    scan.skip_line();
  }
}

void for_each_profile_line(std::string_view text, const ProfileSearch& search, bool global_lines,
                           const ProfileLineVisitor& visit, const SkippedLineVisitor& skipped) {
  Scanner scan(text, search);
  if (!global_lines) {
    for (;;) {
      if (!scan.next_content()) return;
      std::string_view name;
      if (scan.peek() != '[') scan.skip_line();
      else if (scan.header_name(name) && scan.same(name, search.section, search.section_any_case)) break;
    }
  }
  for (;;) {
    if (!scan.next_content() || scan.peek() == '[') return;
    std::string_view key;
    std::string_view value;
    bool bracket = false;
    // A "[" inside a key line is data; only a header line ends the part.
    size_t start = scan.position();
    if (!scan.key_part(key, bracket, true)) {
      if (skipped) skipped(scan.line_from(start));
      continue;
    }
    if (key.empty()) {
      if (skipped) skipped(scan.line_from(start));
      if (!scan.value(value)) return;
      continue;
    }
    if (!scan.value(value)) return;
    visit(key, value);
  }
}

}  // namespace runcore
