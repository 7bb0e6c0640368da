// Names from outside for the mutation runs of the query tests: a seed with
// one to four characters inserted, removed or replaced.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace debugengine::testing {

inline std::string mutated_name(std::mt19937& random, std::string name, std::string_view alphabet) {
  for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
    const size_t at = name.empty() ? 0 : random() % (name.size() + 1);
    const char c = alphabet[random() % alphabet.size()];
    switch (random() % 3) {
      case 0: name.insert(at, 1, c); break;
      case 1: if (at < name.size()) name.erase(at, 1); break;
      default: if (at < name.size()) name[at] = c; break;
    }
  }
  return name;
}

}  // namespace debugengine::testing
