// The lp command line of a library session taken apart into its values.
#include <cstdlib>
#include <cstring>

#include "outside/lwprintlib/lw_render.h"

namespace lwprintlib {

// Takes an lp command line apart in two passes: lp_words undoes the quoting, then parse_lp_line
// reads options and their values from left to right. Quoted and plain parts that touch join into
// one word, so a'b c'd gives ab cd. A quote marks a word as begun even when nothing is inside it,
// which keeps an empty title as a word of its own. An unclosed quote runs to the end of the line.
std::vector<std::string> lp_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      in_word = true;
      const size_t end = line.find('\'', i + 1);
      word += line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      if (end == std::string::npos) break;
      i = end;
    } else if (c == '"') {
      in_word = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      in_word = true;
      word += line[++i];
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

LpLine parse_lp_line(const std::string& line) {
  LpLine lp;
  const std::vector<std::string> words = lp_words(line);
  // The emptiness test comes first because words[0] does not exist for an empty line.
  for (size_t i = words.empty() || words[0] != "lp" ? 0 : 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_value = i + 1 < words.size();
    // The value is stepped over as it is taken, so in -t -d the title is -d. An option that ends
    // the line without a value is ignored.
    if (w == "-d" && has_value) lp.destination = words[++i];
    else if (w == "-n" && has_value) lp.copies = std::atoi(words[++i].c_str());
    else if (w == "-t" && has_value) lp.title = words[++i];
    else if (w == "-o" && has_value) {
      const std::string& option = words[++i];
      if (option == "nobanner") lp.no_banner = true;
      else lp.options.push_back(option);
    } else if (w == "-y" && has_value) {
      ++i;
    }
  }
  return lp;
}

bool drawing_asked() {
  const char* print = std::getenv("LWPRINTLIB_PRINT");
  const char* keep = std::getenv("LWPRINTLIB_KEEP");
  return (print != nullptr && std::strcmp(print, "CUPS") == 0) || (keep != nullptr && *keep != '\0');
}

}  // namespace lwprintlib
