#include "debugger/server/host_list_file.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace dbgserver {

namespace {

constexpr size_t kLongestKeyword = 6;

struct host_values {
  std::string allow, deny;
  bool has_allow = false, has_deny = false;
};

// Splits a value at blanks and tabs, up to its first NUL.
std::vector<std::string> entries_of(const std::string& value) {
  std::vector<std::string> entries;
  std::string word;
  for (char c : value.substr(0, value.find('\0'))) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) entries.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) entries.push_back(word);
  return entries;
}

char** owned_entries(const std::vector<std::string>& entries) {
  auto** list = static_cast<char**>(std::calloc(entries.size() + 1, sizeof(char*)));
  if (!list) throw std::bad_alloc();
  for (size_t i = 0; i < entries.size(); ++i) {
    list[i] = strdup(entries[i].c_str());
    if (!list[i]) {
      for (size_t j = 0; j < i; ++j) std::free(list[j]);
      std::free(list);
      throw std::bad_alloc();
    }
  }
  return list;
}

host_list* make_list(const std::vector<std::string>& allow, const std::vector<std::string>& deny) {
  auto* list = static_cast<host_list*>(std::calloc(1, sizeof(host_list)));
  if (!list) throw std::bad_alloc();
  try {
    list->allow = owned_entries(allow);
    list->allow_count = static_cast<uint32_t>(allow.size());
    list->deny = owned_entries(deny);
    list->deny_count = static_cast<uint32_t>(deny.size());
  } catch (const std::bad_alloc&) {
    free_host_list(list);
    throw;
  }
  for (const std::string& entry : allow) list->allow_all |= entry == "ALL";
  for (const std::string& entry : deny) list->deny_all |= entry == "ALL";
  return list;
}

// Walks the file's text: keywords outside values, values to their line's
// end with backslash continuations. A carriage return next to a line feed
// belongs to the line end. Characters of more than one byte are copied
// whole and never end a keyword or a value.
int16_t collect_values(const std::string& text, host_values& values) {
  const uint16_t code_type = Manage_GetLocale();
  std::string keyword;
  bool keyword_may_start = true;  // at the start of the file or after a blank, tab or line end
  std::string* value = nullptr;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t n = std::min<size_t>(ReadingByteCheck(code_type, static_cast<uint8_t>(c)), text.size() - i);
    if (value) {
      if (n > 1) {
        value->append(text, i, n);
      } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
      } else if (c == '\\' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
        i += 2;
      } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
        value = nullptr;
        keyword.clear();
        keyword_may_start = true;
        continue;  // the line end is read again outside the value
      } else {
        *value += c;
      }
      i += n;
      continue;
    }
    if (n > 1) {
      keyword.clear();
      keyword_may_start = false;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      keyword.clear();
      keyword_may_start = true;
    } else if (c == '=' && keyword_may_start && (keyword == "ALLOW" || keyword == "DENY")) {
      bool& seen = keyword == "ALLOW" ? values.has_allow : values.has_deny;
      if (seen) return kHostListInvalid;
      seen = true;
      value = keyword == "ALLOW" ? &values.allow : &values.deny;
      keyword.clear();
      keyword_may_start = false;
    } else if (keyword.size() == kLongestKeyword) {
      keyword.clear();
      keyword_may_start = false;
    } else {
      keyword += c;
    }
    i += n;
  }
  return kHostListOk;
}

}  // namespace

int16_t read_host_list_text(const char* text, uint64_t length, host_list** list) {
  try {
    host_values values;
    if (int16_t r = collect_values(std::string(text, length), values); r != kHostListOk) return r;
    *list = make_list(entries_of(values.allow), entries_of(values.deny));
    return kHostListOk;
  } catch (const std::bad_alloc&) {
    return kHostListNoMemory;
  }
}

int16_t read_host_list_file(const char* path, host_list** list) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return kHostListNoFile;
  try {
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return kHostListNoFile;
    return read_host_list_text(text.data(), text.size(), list);
  } catch (const std::ios_base::failure&) {
    return kHostListNoFile;  // a folder, or a file that fails while it is read
  } catch (const std::bad_alloc&) {
    return kHostListNoMemory;
  }
}

int16_t host_list_from_name(const char* host, host_list** list) {
  try {
    std::vector<std::string> words = entries_of(host ? host : "");
    if (words.empty()) return 1;
    for (const std::string& word : words) {
      uint8_t kind = 0;
      if (Socket_CheckHost(word.c_str(), &kind, nullptr, nullptr, nullptr, nullptr) != 1 ||
          (kind != kHostIPv4 && kind != kHostName && kind != kHostIPv6))
        return 1;
    }
    host_list* made = make_list(words, {});
    made->allow_all = 0;
    made->deny_all = 1;
    *list = made;
    return 0;
  } catch (const std::bad_alloc&) {
    return kHostListNoMemory;
  }
}

void free_host_list(host_list* list) {
  if (!list) return;
  for (uint32_t i = 0; list->allow && i < list->allow_count; ++i) std::free(list->allow[i]);
  for (uint32_t i = 0; list->deny && i < list->deny_count; ++i) std::free(list->deny[i]);
  std::free(list->allow);
  std::free(list->deny);
  std::free(list);
}

}  // namespace dbgserver
