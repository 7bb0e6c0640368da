// Words of a PDF as `pdftotext -bbox` lists them: the page and top left
// corner (points) of every word, or the first word, that reads a text.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PdfWord {
  int page = 0;  // from 1; 0 when no word reads the text
  double x = 0, y = 0;
};

// Every word that reads the text, in the order of the listing.
inline std::vector<PdfWord> pdf_words_reading(const std::string& lines, const std::string& text) {
  std::vector<PdfWord> found;
  int page = 0;
  for (size_t at = 0; (at = lines.find('<', at)) != std::string::npos; ++at) {
    if (lines.compare(at, 6, "<page ") == 0) ++page;
    const size_t end = lines.find('>', at);
    if (lines.compare(at, 6, "<word ") != 0 || lines.compare(end + 1, text.size() + 1, text + "<") != 0) continue;
    PdfWord w;
    w.page = page;
    w.x = std::stod(lines.substr(lines.find("xMin=\"", at) + 6));
    w.y = std::stod(lines.substr(lines.find("yMin=\"", at) + 6));
    found.push_back(w);
  }
  return found;
}

inline PdfWord pdf_word(const std::string& lines, const std::string& text) {
  const std::vector<PdfWord> found = pdf_words_reading(lines, text);
  return found.empty() ? PdfWord{} : found.front();
}

}  // namespace testing_support
