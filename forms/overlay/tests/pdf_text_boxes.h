// The text lines of a PDF page and their boxes, read with pdftotext
// -bbox-layout, in overlay units (points x 20).
#pragma once

#include <map>
#include <string>

#include "testing/local_processes.h"

namespace pdf_text_boxes {

struct Box {
  double x_min, y_min, x_max, y_max;
};

// The number in attribute `name` of the tag at `tag`.
inline double attribute(const std::string& xml, size_t tag, const std::string& name) {
  size_t at = xml.find(name + "=\"", tag);
  return at == std::string::npos ? 0 : std::stod(xml.substr(at + name.size() + 2, 20));
}

// The lines of the page (their words joined) and their boxes. The XML is
// walked by its tags (a regular expression recurses too deep on long lines).
inline std::map<std::string, Box> words_of(const std::string& pdf) {
  std::string xml = testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
  std::map<std::string, Box> lines;
  for (size_t line = xml.find("<line "); line != std::string::npos; line = xml.find("<line ", line + 1)) {
    size_t end = xml.find("</line>", line);
    if (end == std::string::npos) break;
    std::string joined;
    for (size_t word = xml.find("<word ", line); word < end; word = xml.find("<word ", word + 1)) {
      size_t open = xml.find('>', word), close = xml.find("</word>", word);
      if (open == std::string::npos || close == std::string::npos) break;
      joined += xml.substr(open + 1, close - open - 1);
    }
    lines[joined] = {attribute(xml, line, "xMin") * 20, attribute(xml, line, "yMin") * 20,
                     attribute(xml, line, "xMax") * 20, attribute(xml, line, "yMax") * 20};
  }
  return lines;
}

}  // namespace pdf_text_boxes
