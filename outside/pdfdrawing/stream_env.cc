/*
 * Reads the start file into a StreamEnv and converts texts between encodings through iconv. Each
 * line is cut at its first '=' and its key decides how the value is checked; face names become
 * Shift JIS as they are read. The first bad line ends the reading, and what earlier lines set
 * stays in the StreamEnv, so callers must look at the result first. Built-in faces are added only
 * after the whole file was read without giving one.
 */
#include "outside/pdfdrawing/stream_env.h"

#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace meta2pdf {
namespace {

constexpr size_t kNameLimit = 511;
constexpr size_t kFaceLimit = 256;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline gives no part after a final separator, so it is added here: "a,b," yields "a", "b" and
  // "". read_face then refuses the empty option instead of overlooking it.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The limit counts the Shift JIS bytes, not those in the file: a kanji of three UTF-8 bytes counts
// as two.
bool take_name(const std::string& utf8, std::string* sjis) {
  return !utf8.empty() && utf8_to_sjis(utf8, sjis) && sjis->size() <= kNameLimit;
}

// `face` may be partly filled when this returns false, so it is to be kept only on true.
bool read_face(const std::string& value, bool second_range, Face* face) {
  const std::vector<std::string> parts = split(value, ',');
  if (parts.size() < 2 || parts[1].empty() || parts[1].size() > kNameLimit) return false;
  if (!take_name(parts[0], &face->name)) return false;
  face->pattern = parts[1];
  face->second_range = second_range;
  for (size_t i = 2; i < parts.size(); ++i) {
    // For a second-range face "vertical" matches no branch and is refused like an unknown option.
    if (parts[i] == "vertical" && !second_range) face->vertical = true;
    else if (parts[i] == "proportional") face->proportional = true;
    else if (parts[i].rfind("alt:", 0) == 0 && take_name(parts[i].substr(4), &face->alt_name)) continue;
    else return false;
  }
  return true;
}

bool read_version(const std::string& value, int* version) {
  // Seven digits at most keep the number within an int before atoi sees it.
  if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != std::string::npos) return false;
  *version = std::atoi(value.c_str());
  // The highest version is major 65535 with minor 99, 6553599.
  return *version <= 65535 * 100 + 99;
}

void default_faces(StreamEnv* env) {
  struct Row {
    const char* name;
    const char* pattern;
    bool vertical;
    bool second;
  };
  static const Row rows[] = {{"KRN明朝体", "IPAMincho", false, false},
                             {"KRNゴシック体", "IPAGothic", false, false},
                             {"@KRN明朝体", "IPAMincho", true, false},
                             {"@KRNゴシック体", "IPAGothic", true, false},
                             // The OCR-B faces of fonts-ocr-b are CFF fonts
                             // that cairo 1.16 writes without their font
                             // object (a damaged PDF): a fixed-pitch face
                             // stands in for them.
                             {"OCRB", "DejaVu Sans Mono", false, true}};
  for (const Row& row : rows) {
    Face face;
    utf8_to_sjis(row.name, &face.name);
    face.pattern = row.pattern;
    face.vertical = row.vertical;
    face.second_range = row.second;
    env->faces.push_back(face);
  }
}

}  // namespace

Converter::Converter(const char* to, const char* from) : converter_(iconv_open(to, from)) {}

Converter::~Converter() {
  if (open()) iconv_close(converter_);
}

bool Converter::convert(const std::string& text, std::string* out) {
  if (!open()) return false;
  // Puts the converter back in its initial state, so a text that failed earlier cannot affect this
  // one.
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  // Four bytes of room for each input byte, and four more so that an empty text still has a
  // buffer. "AB" gets 12 and is cut back below to what was written.
  out->assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* put = out->data();
  size_t out_left = out->size();
  const bool whole = iconv(converter_, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1);
  // Done on failure too: `out` then holds what was converted before the bad character, which
  // SjisToUtf8::append passes on.
  out->resize(out->size() - out_left);
  return whole && in_left == 0;
}

bool utf8_to_sjis(const std::string& text, std::string* out) { return Converter("CP932", "UTF-8").convert(text, out); }
bool sjis_to_utf8(const std::string& text, std::string* out) { return Converter("UTF-8", "CP932").convert(text, out); }

bool read_stream_env(const char* path, StreamEnv* env, std::string* problem) {
  std::ifstream in(path == nullptr ? "" : path);
  if (!in) {
    *problem = "cannot read the start file";
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so the number in `problem` is the line's
    // place in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' separates, so a value may contain more: "record=a=b" records to "a=b".
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    Face face;
    bool sound = equals != std::string::npos;
    if (!sound) {
    } else if (key == "version") {
      sound = read_version(value, &env->version);
    } else if (key == "record") {
      env->record = value;
      sound = !value.empty();
    } else if (key == "face" || key == "face2") {
      // The size is tested before adding: the 256th face is taken, the 257th is refused.
      sound = read_face(value, key == "face2", &face) && env->faces.size() < kFaceLimit;
      if (sound) env->faces.push_back(face);
    } else {
      sound = false;
    }
    if (!sound) {
      *problem = "line " + std::to_string(number) + " is damaged";
      return false;
    }
  }
  // A single face line of either range is enough to leave out all the built-in ones.
  if (env->faces.empty()) default_faces(env);
  return true;
}

}  // namespace meta2pdf
