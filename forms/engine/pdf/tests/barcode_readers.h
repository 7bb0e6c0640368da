// Outside readers of bar codes on PDF pages: the page rendered by
// pdftoppm at 600 dpi, then read by zbar's zbarimg (linear symbols) or
// ZXing's ZXingReader (QR Code, PDF417, MaxiCode).
#pragma once

#include <sstream>
#include <string>

#include "testing/local_processes.h"

namespace engine_testing {

// The first page of a document as a PNG beside it.
inline std::string rendered_page(const std::string& pdf, int dpi = 600) {
  const std::string base = pdf + ".page";
  testing_support::command_output("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + base +
                                  "' 2>&1");
  return base + ".png";
}

// zbarimg's symbols, one "TYPE:data" line each.
inline std::string zbar_read(const std::string& png, const std::string& settings = "") {
  std::string out = testing_support::command_output("zbarimg -q " + settings + " '" + png + "' 2>/dev/null");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// ZXingReader's answer for the first symbol of `format`: its format and
// its content's bytes (from the "Bytes:" line's hex), as "FORMAT:bytes".
inline std::string zxing_read(const std::string& png, const std::string& format) {
  std::istringstream out(testing_support::command_output("ZXingReader -format " + format + " '" + png + "' 2>/dev/null"));
  std::string found_format, bytes;
  for (std::string line; std::getline(out, line);) {
    auto value = [&line](size_t at) {
      std::string v = line.substr(at);
      v.erase(0, v.find_first_not_of(' '));
      return v;
    };
    if (line.rfind("Format:", 0) == 0 && found_format.empty()) found_format = value(7);
    if (line.rfind("Bytes:", 0) == 0 && bytes.empty()) {
      std::istringstream hex(value(6));
      unsigned v = 0;
      while (hex >> std::hex >> v) bytes.push_back(static_cast<char>(v));
    }
  }
  return found_format + ":" + bytes;
}

}  // namespace engine_testing
