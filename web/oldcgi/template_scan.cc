/*
 * Walks a template line once from left to right, gathering plain bytes and whole replacements in a
 * buffer that goes to the events object as output lines. Replacement text is never scanned again,
 * so a marker inside a value stays literal. The position only moves forward, past each piece
 * consumed.
 */
#include "web/oldcgi/template_scan.h"

#include <string>

namespace oldcgi {
namespace {

constexpr std::string_view kMarker = "//ZERIR//";

bool marker_at(std::string_view line, size_t k) { return line.size() - k >= kMarker.size() && line.substr(k, kMarker.size()) == kMarker; }

// The output line buffer: a line is handed out when the next piece would
// not fit.
class Output {
 public:
  explicit Output(TemplateScanEvents& events) : events_(events) {}
  void append(std::string_view piece) {
    // A replacement is never split: after 1,500 buffered bytes, one of 1,024 starts a new line.
    if (buffer_.size() + piece.size() > kTemplateOutputLine) flush();
    buffer_ += piece;
  }
  void append(char c) {
    if (buffer_.size() >= kTemplateOutputLine) flush();
    buffer_ += c;
  }
  void flush() {
    events_.line(buffer_);
    buffer_.clear();
  }

 private:
  TemplateScanEvents& events_;
  std::string buffer_;
};

}  // namespace

void scan_template_line(std::string_view line, const ConversionTable& table, TemplateScanEvents& events) {
  Output output(events);
  std::string replacement;
  size_t k = 0;
  while (k < line.size()) {
    if (line[k] != '/' || !marker_at(line, k)) {
      output.append(line[k]);
      ++k;
      continue;
    }
    size_t name_from = k + kMarker.size();
    // The search starts behind the opening marker, so two adjacent markers give an empty name.
    size_t close = name_from;
    while (close < line.size() && !marker_at(line, close)) ++close;
    if (close >= line.size()) {
      events.unclosed_marker();
      replacement = kMarker;
      // Only the marker is consumed; the text after it is scanned as plain bytes.
      k = name_from;
    } else {
      std::string_view name = line.substr(name_from, close - name_from);
      events.keyword(name);
      std::string_view value;
      if (table.value_of(name, value)) {
        replacement = value.substr(0, kReplacementBuffer);
      } else {
        events.not_registered(name);
        replacement = line.substr(k, close + kMarker.size() - k).substr(0, kReplacementBuffer);
      }
      k = close + kMarker.size();
    }
    output.append(replacement);
    events.replaced(replacement);
  }
  // Unconditional, so an empty template line still yields one empty output line.
  output.flush();
}

}  // namespace oldcgi
