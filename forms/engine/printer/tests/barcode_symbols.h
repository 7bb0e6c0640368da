// The symbols every bar code test of the printer prints, one of each
// symbology with the kind code of its item, its data and what the readers
// give back, and the readers: zbarimg for the symbologies it reads,
// ZXingReader for the others.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace engine_testing {

// Runs `command` through the shell and gives its output without trailing line ends ("" if it cannot run).
inline std::string reader_output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

struct Symbol {
  const char* name;
  uint8_t code;
  std::string data;
  const char* format;  // ZXingReader's; empty: zbarimg
  const char* expected;
  const char* add_on = "";
};

// zbarimg reads the add-on as a symbol of its own; ZXingReader tells the
// GS1-128 symbology by its identifier "]C1".
inline const Symbol kSymbols[] = {
    {"ean_add_on", 197, "490123456789", "", "12345\n4901234567894", "12345"},
    {"upc_a", 194, "01234567890", "UPC-A", "012345678905"},
    {"upc_e", 195, "012345", "UPC-E", "00123457"},
    {"code128", 198, "Code 128 text", "Code128", "Code 128 text"},
    {"gs1_128", 9, "\xF0" "0104912345123459", "Code128", "]C1 0104912345123459"},
    {"nw7", 1, "A1234567B", "", "A1234567B"},
    {"code39", 4, "CODE39", "", "CODE39W"},
    {"itf", 6, "12345678", "", "0123456784"},
    {"itf14", 7, "1234567890123", "", "12345678901231"},
    {"qr", 217, "QR Code on the printer", "QRCode", "QR Code on the printer"},
    {"micro_qr", 218, "12345", "MicroQRCode", "12345"},
    {"pdf417", 219, "PDF417 on the printer", "PDF417", "PDF417 on the printer"},
    {"maxicode", 220, "MaxiCode on the printer", "MaxiCode", "MaxiCode on the printer"},
};

// One field of ZXingReader's report ("Text", "Identifier"), unquoted.
inline std::string zxing_field(const std::string& report, const std::string& field) {
  const size_t at = report.find(field + ":");
  if (at == std::string::npos) return "";
  size_t begin = report.find_first_not_of(' ', at + field.size() + 1);
  size_t end = report.find('\n', begin);
  std::string value = report.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// What the symbol's reader reads from the image at `path` (a turned MaxiCode turned upright first).
inline std::string read_back(const std::string& path, const Symbol& s, uint8_t rotation) {
  if (*s.format == '\0')
    return reader_output("zbarimg -q --raw --nodbus -Sean2.enable -Sean5.enable " + path + " 2>/dev/null");
  std::string file = path;
  if (s.code == 220 && rotation != 0) {
    // ZXingReader finds MaxiCode symbols upright only: turned back first.
    file = path + ".upright.png";
    const char* back = rotation == 1 ? "90" : rotation == 2 ? "180" : "270";
    reader_output("convert " + path + " -rotate " + back + " " + file);
  }
  // Without downscaling: this ZXingReader stops on an assertion when the
  // scaled copies of a tall linear symbol are read twice.
  const std::string report =
      reader_output(std::string("ZXingReader -noscale -format ") + s.format + " " + file + " 2>/dev/null");
  if (s.code == 9) return zxing_field(report, "Identifier") + " " + zxing_field(report, "Text");
  return zxing_field(report, "Text");
}

}  // namespace engine_testing
