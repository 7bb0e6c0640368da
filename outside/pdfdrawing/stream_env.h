// The stand-in's start file (the stream environment file of the session):
// key=value lines, '#' starting a comment line.
//   version=N      the version META2PDF_version reports (major x 100 +
//                  minor), 10010 when not given
//   record=PATH    every document call is appended to PATH as one line
//   face=NAME,PATTERN[,vertical][,proportional][,alt:NAME]
//                  a face of the first range (double-byte texts), drawn
//                  with the fontconfig pattern
//   face2=NAME,PATTERN[,proportional]
//                  a face of the second range (one byte per character)
// Without face lines the faces are KRN明朝体 (IPAMincho), KRNゴシック体
// (IPAGothic), their vertical "@" forms, and OCRB (DejaVu Sans Mono: the
// OCR-B faces of fonts-ocr-b cannot be embedded by cairo 1.16) in the
// second range. Names are UTF-8 in the file; the library reports them in Shift JIS.
#pragma once

#include <iconv.h>

#include <string>
#include <vector>

namespace meta2pdf {

struct Face {
  std::string name;      // Shift JIS
  std::string alt_name;  // Shift JIS, may be empty
  std::string pattern;   // fontconfig family
  bool vertical = false;
  bool proportional = false;
  bool second_range = false;
};

struct StreamEnv {
  int version = 10010;
  std::string record;
  std::vector<Face> faces;
};

// False, with the line that is wrong in `problem`, when the file cannot be
// read or a line is damaged (no '=', an unknown key or option, a version
// that is no number, a face without its pattern, a name of 512 bytes or
// more, more than 256 faces).
bool read_stream_env(const char* path, StreamEnv* env, std::string* problem);

// A converter between two encodings (iconv's names), kept by whoever
// converts many texts. Not for two threads at once.
class Converter {
 public:
  Converter(const char* to, const char* from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // False when a character has no counterpart or the converter could not
  // be opened.
  bool convert(const std::string& text, std::string* out);

 private:
  bool open() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t converter_;
};

// UTF-8 to Shift JIS and back; false when a character has no counterpart.
bool utf8_to_sjis(const std::string& text, std::string* out);
bool sjis_to_utf8(const std::string& text, std::string* out);

}  // namespace meta2pdf
