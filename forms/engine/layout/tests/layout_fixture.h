// A PDF session for the field layout: fields of Shift JIS text laid out
// and written through the device, the recorded text calls, and the word
// boxes pdftotext reads back from the document.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/layout/char_field.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"

namespace engine_testing {

// "漢", "字", "あ" and the full-width space in Shift JIS.
inline const std::string kKan = "\x8A\xBF";
inline const std::string kJi = "\x8E\x9A";
inline const std::string kA = "\x82\xA0";
inline const std::string kWideSpace = "\x81\x40";

// A word of pdftotext -bbox-layout, in points from the page's top left.
struct Box {
  std::string text;
  double x_min, y_min, x_max, y_max;
};

// A text call of the library: its x and y (points, page space) and text.
struct Call {
  double x, y;
  int mode;
  std::string text;
};

class LayoutSession : public PdfSession {
 protected:
  void SetUp() override {
    japanese_system();
    env();
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  }
  // A 10.5-point field at (x, y) of the given width, one line of 1/6 inch.
  static formengine::CharField field(int32_t x, int32_t y, int32_t width, uint8_t align = 0) {
    formengine::CharField f{};
    f.fld_x = x;
    f.fld_y = y;
    f.fld_width = width;
    f.fld_height = 1200;
    f.fld_kind = 1;
    f.kanji_size = f.ank_size = 105;
    f.kanji_pitch = 1050;
    f.ank_pitch = 525;
    f.align = align;
    return f;
  }
  ZqErrCtx* ctx() { return &block(handle_)->own_context; }
  formengine::CharCtlTbl* build(formengine::CharField& f, const std::string& text) {
    return formengine::zqfchr001_setcharctltbl(ctx(), ditbl(), &f, reinterpret_cast<const uint8_t*>(text.data()),
                                               static_cast<uint32_t>(text.size()));
  }
  // The field's table built and the field placed and written.
  int32_t lay_out(formengine::CharField& f, const std::string& text) {
    formengine::CharCtlTbl* table = build(f, text);
    if (table == nullptr) return -1;
    return formengine::zqfchr100_devwrtmain(ctx(), ditbl(), &f, table);
  }
  void finish() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    ASSERT_EQ(close_pdf(), 0) << status();
  }
  // The text calls; a call with its characters' places as one call a
  // character at its place.
  std::vector<Call> calls() const {
    std::vector<Call> found;
    for (const std::string& line : recorded("moji2")) {
      const int mode = std::stoi(value(line, "mode"));
      const std::string text = value(line, "text");
      const std::string places = line.find(" places=") == std::string::npos ? "" : value(line, "places");
      if (places.empty()) {
        found.push_back({std::stod(value(line, "x")), std::stod(value(line, "y")), mode, text});
        continue;
      }
      const size_t digits = mode == formengine::kPdfTextOneByte ? 2 : mode == formengine::kPdfTextFourBytes ? 8 : 4;
      size_t at = 0;
      for (size_t i = 0; i < text.size(); i += digits) {
        const size_t comma = places.find(',', at);
        const size_t end = std::min(places.find(';', comma), places.size());
        found.push_back({std::stod(places.substr(at, comma - at)), std::stod(places.substr(comma + 1, end - comma - 1)),
                         mode, text.substr(i, digits)});
        at = end + 1;
      }
    }
    return found;
  }
  std::vector<Box> boxes() const {
    const std::string xml = run("pdftotext -bbox-layout '" + output() + "' -");
    std::vector<Box> words;
    for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
      auto attribute = [&](const char* name) {
        const size_t start = xml.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
        return std::stod(xml.substr(start));
      };
      const size_t open = xml.find('>', at) + 1;
      words.push_back({xml.substr(open, xml.find('<', open) - open), attribute("xMin"), attribute("yMin"),
                       attribute("xMax"), attribute("yMax")});
    }
    return words;
  }
  // The box of the word that reads `text`, or a box without text.
  static Box box_of(const std::vector<Box>& words, const std::string& text) {
    for (const Box& box : words)
      if (box.text == text) return box;
    return {};
  }
  // The words of the line whose cell starts at y (1/7200 inch), left to
  // right.
  std::vector<Box> line_words(const std::vector<Box>& words, int32_t y) const {
    std::vector<Box> found;
    const double top = y / 100.0 + 14.17;
    for (const Box& box : words)
      if (box.y_min >= top && box.y_min < top + 12) found.push_back(box);
    return found;
  }
  // The ink of the page between two heights (points from the top), as
  // poppler renders it at 144 dpi: the leftmost and rightmost dark
  // columns in points, read by Python.
  std::pair<double, double> ink_span(double top, double bottom) const {
    const std::string base = dir_.file("ink");
    run("pdftoppm -r 144 -gray -singlefile '" + output() + "' '" + base + "'");
    const std::string script =
        "import sys\n"
        "d=open(sys.argv[1],'rb').read().split(b'\\n',3)\n"
        "w,h=map(int,d[1].split());p=d[3]\n"
        "cols=[x for y in range(int(float(sys.argv[2])*2),int(float(sys.argv[3])*2)) for x in range(w) if p[y*w+x]<128]\n"
        "print(min(cols)/2,(max(cols)+1)/2)\n";
    std::ofstream(dir_.file("ink.py")) << script;
    std::istringstream in(run("python3 '" + dir_.file("ink.py") + "' '" + base + ".pgm' " + std::to_string(top) + " " +
                              std::to_string(bottom)));
    std::pair<double, double> span{0, 0};
    in >> span.first >> span.second;
    return span;
  }
  static std::string value(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
  }
};

// The same session opened for UCS-2 data in little-endian order.
template <typename Base>
class InUnicode : public Base {
 protected:
  void SetUp() override {
    this->openblk_.head[0] = 16;
    this->openblk_.head[2] = 1;
    Base::SetUp();
  }
};

// pdftotext's x of a position in 1/7200 inch: the page origin is 14.17
// points in.
inline double page_x(int32_t x) { return x / 100.0 + 14.17; }

}  // namespace engine_testing
