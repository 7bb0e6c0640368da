// Printed documents read back with poppler's tools (pdfinfo, pdftotext,
// pdffonts) and checked with qpdf: what a person would see on the paper.
#pragma once

#include <dirent.h>

#include <regex>
#include <string>
#include <vector>

#include "print/files/gdi/tests/gdi_test_fixture.h"

namespace gdi_testing {

inline bool pdf_tools_present() {
  for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts", "qpdf"}) {
    if (command_output(std::string("command -v ") + tool).empty()) return false;
  }
  return true;
}

// One line of a page as pdftotext finds it (its words joined without
// spaces: print lines space their characters wider than the glyphs), in
// points from the page's top left corner.
struct PdfWord {
  int page = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};

inline std::vector<PdfWord> pdf_words(const std::string& path) {
  std::string xml = command_output("pdftotext -bbox-layout '" + path + "' - 2>/dev/null");
  std::vector<PdfWord> lines;
  int page = 0;
  std::regex token(R"re(<page |<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">|<word xMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page ") {
      ++page;
    } else if (m[1].matched) {
      lines.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), {}});
    } else if (!lines.empty()) {
      // The line starts where its first word does.
      if (lines.back().text.empty()) lines.back().x_min = std::stod(m[5]);
      lines.back().text += m[6];
    }
  }
  return lines;
}

inline std::string pdf_text(const std::string& path) {
  return command_output("pdftotext -layout '" + path + "' - 2>/dev/null");
}

inline int pdf_pages(const std::string& path) {
  std::smatch m;
  std::string info = command_output("pdfinfo '" + path + "' 2>/dev/null");
  return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// The page size in points.
inline std::pair<double, double> pdf_page_size(const std::string& path) {
  std::smatch m;
  std::string info = command_output("pdfinfo '" + path + "' 2>/dev/null");
  if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

inline std::string pdf_fonts(const std::string& path) { return command_output("pdffonts '" + path + "' 2>/dev/null"); }

inline bool pdf_sound(const std::string& path) {
  return command_output("qpdf --check '" + path + "' >/dev/null 2>&1 && echo sound") == "sound\n";
}

// The PDF files of a folder.
inline std::vector<std::string> pdf_files(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".pdf") == 0 || name.compare(name.size() - 4, 4, ".prn") == 0)) {
        files.push_back(folder + "/" + name);
      }
    }
    closedir(d);
  }
  return files;
}

}  // namespace gdi_testing
