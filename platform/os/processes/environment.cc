#include "platform/os/processes/environment.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/os/errors/system_error.h"

namespace platform::os {
namespace {

std::mutex& environment_mutex() {
  static std::mutex mutex;
  return mutex;
}

bool refused_name(std::string_view name) {
  return name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos;
}

// An environment built here: its "name=value" texts and the array that
// `environ` addresses. Each one is kept to the end of the process, as the
// system keeps the texts it sets: another thread may still read an older
// array, and later calls of the system's own setenv keep pointing at texts
// of ours.
struct BuiltEnvironment {
  std::vector<std::string> texts;
  std::vector<char*> entries;
};

std::vector<std::unique_ptr<BuiltEnvironment>>& built_environments() {
  // Never destroyed: code that runs after the static destructors (a
  // library's unload routine) still reads the environment.
  static auto* kept = new std::vector<std::unique_ptr<BuiltEnvironment>>;
  return *kept;
}

}  // namespace

std::string_view shell_spelling(std::string_view name) {
  if (name.size() < 2 || name[0] != '@') return {};
  std::string_view rest = name.substr(1);
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(rest[0])) return {};
  for (char c : rest) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return {};
  }
  return rest;
}

std::optional<std::string> get_environment(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string key(name);
  std::string shell(shell_spelling(name));
  std::lock_guard<std::mutex> guard(environment_mutex());
  const char* value = std::getenv(key.c_str());
  if (value == nullptr && !shell.empty()) value = std::getenv(shell.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

namespace {

// Visits the entries from `entry` on whose first byte `candidate` takes,
// for the names not yet `found` (bits by index).
// The result is `found` with the names visited added.
template <typename Candidate>
uint64_t visit_entries(char** entry, const std::string_view* names, size_t count, uint64_t found,
                       Candidate&& candidate, EnvironmentVisitor visit, void* context) {
  for (const char* text; (text = *entry) != nullptr; ++entry) {
    // Most entries differ in their first byte from every name.
    if (!candidate(static_cast<unsigned char>(text[0]))) continue;
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = names[i];
      // The first entry of a name wins, as getenv finds it.
      if ((found >> i & 1) != 0 || std::strncmp(text, name.data(), name.size()) != 0 || text[name.size()] != '=') {
        continue;
      }
      found |= uint64_t(1) << i;
      visit(context, i, std::string_view(text + name.size() + 1));
    }
  }
  return found;
}

// Visits the entries of `names` (at most kVisitedNamesLimit) not in `found`;
// the caller holds the environment's mutex. The result is as visit_entries'.
uint64_t visit_names(char** entry, const std::string_view* names, size_t count, uint64_t found,
                     EnvironmentVisitor visit, void* context) {
  uint64_t first_bytes[4] = {0, 0, 0, 0};  // the first bytes of the names, as bits
  int shared_first = -1;                   // the first byte of every name, when they share one
  for (size_t i = 0; i < count; ++i) {
    if (names[i].empty() || names[i].find('\0') != std::string_view::npos) {
      found |= uint64_t(1) << i;
      continue;
    }
    const auto byte = static_cast<unsigned char>(names[i][0]);
    first_bytes[byte >> 6] |= uint64_t(1) << (byte & 63);
    shared_first = shared_first == -1 || shared_first == byte ? byte : -2;
  }
  if (entry == nullptr) return found;
  if (shared_first >= 0) {
    return visit_entries(entry, names, count, found,
                         [shared_first](unsigned char byte) { return byte == shared_first; }, visit, context);
  }
  return visit_entries(entry, names, count, found,
                       [&first_bytes](unsigned char byte) { return (first_bytes[byte >> 6] >> (byte & 63) & 1) != 0; },
                       visit, context);
}

}  // namespace

void visit_environment(const std::string_view* names, size_t count, EnvironmentVisitor visit, void* context) {
  count = std::min(count, kVisitedNamesLimit);
  std::string_view shell_names[kVisitedNamesLimit];
  bool any_setting = false;
  for (size_t i = 0; i < count; ++i) {
    shell_names[i] = shell_spelling(names[i]);
    any_setting = any_setting || !shell_names[i].empty();
  }
  std::lock_guard<std::mutex> guard(environment_mutex());
  uint64_t found = visit_names(environ, names, count, 0, visit, context);
  // A setting met under its own name is not looked up under its shell one.
  if (any_setting) visit_names(environ, shell_names, count, found, visit, context);
}

bool set_environment(std::string_view name, std::string_view value) {
  if (refused_name(name)) {
    set_last_error(EINVAL);
    return false;
  }
  std::string key(name);
  std::string text(value.substr(0, value.find('\0')));
  std::lock_guard<std::mutex> guard(environment_mutex());
  return setenv(key.c_str(), text.c_str(), 1) == 0;
}

size_t set_environment_all(const std::vector<EnvironmentVariable>& variables) {
  for (size_t i = 0; i < variables.size(); ++i) {
    if (refused_name(variables[i].name)) {
      set_last_error(EINVAL);
      return i;
    }
  }
  auto built = std::make_unique<BuiltEnvironment>();
  // Reserved once: the texts never move, so the entries may point into them.
  built->texts.reserve(variables.size());
  std::lock_guard<std::mutex> guard(environment_mutex());
  std::unordered_map<std::string_view, size_t> place;  // name -> entry
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    place.emplace(text.substr(0, text.find('=')), built->entries.size());
    built->entries.push_back(*entry);
  }
  for (const EnvironmentVariable& variable : variables) {
    std::string& text = built->texts.emplace_back(variable.name);
    text += '=';
    text.append(variable.value, 0, variable.value.find('\0'));
    auto [at, added] = place.emplace(std::string_view(text).substr(0, variable.name.size()), built->entries.size());
    if (added) built->entries.push_back(text.data());
    else built->entries[at->second] = text.data();
  }
  built->entries.push_back(nullptr);
  environ = built->entries.data();
  built_environments().push_back(std::move(built));
  return variables.size();
}

}  // namespace platform::os
