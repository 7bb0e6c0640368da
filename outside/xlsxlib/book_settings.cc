#include "outside/xlsxlib/book_settings.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace meta2xlsx {
namespace {

bool whole_number(const std::string& text, long low, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > 1000000000L) return false;
  *value = parsed;
  return true;
}

bool failure_of(const std::string& value, Failure* failure) {
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos || first == 0) return false;
  long call = 0, result = 0;
  if (!whole_number(value.substr(first + 1, second - first - 1), 1, &call)) return false;
  const std::string result_text = value.substr(second + 1);
  const bool negative = !result_text.empty() && result_text[0] == '-';
  if (!whole_number(negative ? result_text.substr(1) : result_text, 0, &result)) return false;
  failure->entry = value.substr(0, first);
  failure->call = static_cast<int>(call);
  failure->result = static_cast<int>(negative ? -result : result);
  return true;
}

bool apply(const std::string& key, const std::string& value, BookSettings* settings) {
  long number = 0;
  if (key == "record") settings->record = value;
  else if (key == "fail") {
    Failure failure;
    if (!failure_of(value, &failure)) return false;
    settings->failures.push_back(failure);
  } else if (key == "column" || key == "row") {
    if (!whole_number(value, 1, &number)) return false;
    (key == "column" ? settings->column : settings->row) = static_cast<double>(number);
  } else if (key == "cells") {
    if (value != "0" && value != "1") return false;
    settings->takes_cells = value == "1";
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parse_settings(const std::string& text, BookSettings* settings, std::string* problem) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || !apply(line.substr(0, equals), line.substr(equals + 1), settings)) {
      *problem = line;
      return false;
    }
  }
  return true;
}

bool read_settings(const char* path, BookSettings* settings, std::string* problem) {
  std::ifstream in(path != nullptr ? path : "", std::ios::binary);
  if (!in) {
    *problem = path != nullptr ? path : "";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_settings(text.str(), settings, problem);
}

}  // namespace meta2xlsx
