/*
 * Reads a type library from lines of text and answers questions about its types through the
 * TypeLib and TypeInfo interfaces. read_type_library splits the text into lines and words and
 * hands them to a Reader, which fills a Library with Descriptions. Coclasses are tied to their
 * interfaces only after the last line, so the two may come in any order. Library and Descriptions
 * share one reference count, and a reference to a type keeps the whole library alive. Nothing in
 * the shown code changes a library after it has been handed out.
 */
#include "platform/com/type_library.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "platform/os/codepages/code_page.h"

namespace platform::com {
namespace {

// Counted in bytes of UTF-8, not in characters.
constexpr size_t kMaxName = 255;
constexpr size_t kMaxTypes = 1024;
constexpr size_t kMaxMembers = 1024;

// The name is kept in UTF-8 as read and in UTF-16 as clients ask for it, so lookups need no
// conversion. Each parameter is a variant type, with kVtByRef added where the text had a star.
struct MemberDescription {
  int32_t id;
  std::string name;
  std::u16string wide;
  std::vector<uint16_t> parameters;
};

class Library;

// One type of the library, either an interface or a coclass. It has no count of its own: add_ref
// and release go to the library, which owns it.
class Description final : public TypeInfo {
 public:
  Description(Library* library, TypeKind kind, std::string name, Guid id) : library_(library), name_(std::move(name)) {
    attributes_.kind = kind;
    attributes_.guid = id;
  }
  Result query_interface(const Guid& id, Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;
  Result type_attributes(TypeAttributes** out) override {
    *out = &attributes_;
    return kOk;
  }
  // type_attributes hands out a pointer into the description itself, so there is nothing to free.
  // The pointer is good only as long as the library lives.
  void release_type_attributes(TypeAttributes*) override {}
  Result containing_type_lib(TypeLib** out, uint32_t* index) override;
  // A coclass has exactly one interface, so index 0 is the only one with an answer. The reference
  // given out is the interface's place in the library's list, which referenced_type_info takes
  // back.
  Result implemented_type_reference(uint32_t index, uint32_t* reference) override {
    if (attributes_.kind != TypeKind::kCoclass || index != 0) return kElementNotFound;
    *reference = implemented_;
    return kOk;
  }
  Result referenced_type_info(uint32_t reference, TypeInfo** out) override;
  Result ids_of_names(const char16_t* const* names, uint32_t count, int32_t* ids) override;
  Result names(int32_t member, char16_t** names, uint32_t capacity, uint32_t* count) override;
  Result documentation(int32_t member, char16_t** name) override;

  const std::string& name() const { return name_; }
  // The members clients call: an interface's own, a coclass's those of the
  // interface it implements (clients of a class's objects see its type).
  const std::vector<MemberDescription>& callable_members() const;
  std::vector<MemberDescription> members;
  uint32_t implemented_ = 0;            // a coclass: the index of its interface
  // The place of this type in the library's list, set by the reader just before the type is added.
  // Types are never removed or reordered, so it stays right.
  uint32_t index_ = 0;
  TypeAttributes attributes_{};

 private:
  // A plain pointer, because the library owns this object. A counted reference here would keep the
  // library's count from ever reaching 0.
  Library* library_;
  std::string name_;
};

// The count starts at 1 for whoever created the library. References to its types are counted here
// as well, so the library and all its types go together at the last release.
class Library final : public TypeLib {
 public:
  Result query_interface(const Guid& id, Unknown** out) override {
    *out = nullptr;
    if (!same_guid(id, kUnknownId)) return kNoInterface;
    add_ref();
    *out = this;
    return kOk;
  }
  uint32_t add_ref() override { return count_.fetch_add(1) + 1; }
  uint32_t release() override {
    // fetch_sub gives the count before the change. The new count is kept in a local because the
    // object may be gone when it is returned.
    uint32_t left = count_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }
  uint32_t type_info_count() override { return static_cast<uint32_t>(types.size()); }
  Result type_info(uint32_t index, TypeInfo** out) override {
    if (index >= types.size()) return kElementNotFound;
    // The reference the caller receives for the type is taken on the library, and releasing the
    // type gives it back.
    add_ref();
    *out = types[index].get();
    return kOk;
  }
  Result type_info_of_guid(const Guid& id, TypeInfo** out) override {
    for (auto& type : types) {
      if (same_guid(type->attributes_.guid, id)) {
        add_ref();
        *out = type.get();
        return kOk;
      }
    }
    return kElementNotFound;
  }

  LibraryAttributes attributes{};
  std::vector<std::unique_ptr<Description>> types;

 private:
  // Private, so that outside code cannot delete a library and has to go through release.
  ~Library() = default;
  std::atomic<uint32_t> count_{1};
};

const std::vector<MemberDescription>& Description::callable_members() const {
  // implemented_types stays 0 until the reader has found the interface, so implemented_ is not
  // followed before it means something.
  if (attributes_.kind != TypeKind::kCoclass || attributes_.implemented_types == 0) return members;
  return library_->types[implemented_]->members;
}

// Types share their library's count: a type holds the library alive.
Result Description::query_interface(const Guid& id, Unknown** out) {
  *out = nullptr;
  if (!same_guid(id, kUnknownId)) return kNoInterface;
  add_ref();
  *out = this;
  return kOk;
}
uint32_t Description::add_ref() { return library_->add_ref(); }
uint32_t Description::release() { return library_->release(); }
Result Description::containing_type_lib(TypeLib** out, uint32_t* index) {
  library_->add_ref();
  *out = library_;
  if (index != nullptr) *index = index_;
  return kOk;
}
Result Description::referenced_type_info(uint32_t reference, TypeInfo** out) {
  return library_->type_info(reference, out);
}

// Only the ASCII letters are folded, by their distance of 32. Other letters must match exactly.
char16_t folded(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
bool same_name(std::u16string_view a, const char16_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  // Both names must end together. Otherwise Bal would match Balance.
  return i == a.size() && b[i] == 0;
}

// The first name is the member and the rest would be its parameters. Asking for a known member
// with one parameter name fills in the member's number, sets the other to -1 and returns
// kUnknownName, so a caller can see which name failed.
Result Description::ids_of_names(const char16_t* const* names, uint32_t count, int32_t* ids) {
  if (count == 0 || names == nullptr || names[0] == nullptr) return kUnknownName;
  for (uint32_t i = 1; i < count; ++i) ids[i] = -1;  // parameters have no names here
  for (const MemberDescription& member : callable_members()) {
    if (same_name(member.wide, names[0])) {
      ids[0] = member.id;
      return count > 1 ? kUnknownName : kOk;
    }
  }
  ids[0] = -1;
  return kUnknownName;
}

// At most one name comes back, the member's own. With no room for it the call succeeds with a
// count of 0. The caller frees the string.
Result Description::names(int32_t member, char16_t** names, uint32_t capacity, uint32_t* count) {
  *count = 0;
  for (const MemberDescription& found : callable_members()) {
    if (found.id != member) continue;
    if (capacity == 0) return kOk;
    names[0] = bstr_allocate(found.wide);
    if (names[0] == nullptr) return kOutOfMemory;
    *count = 1;
    return kOk;
  }
  return kElementNotFound;
}

Result Description::documentation(int32_t member, char16_t** name) {
  std::u16string wide;
  // The number -1 asks for the name of the type itself. Other numbers are looked up among the
  // members.
  if (member == -1) {
    auto converted = platform::os::utf8_to_utf16(name_);
    if (!converted) return kElementNotFound;
    wide = *converted;
  } else {
    const MemberDescription* found = nullptr;
    for (const MemberDescription& m : members) {
      if (m.id == member) found = &m;
    }
    if (found == nullptr) return kElementNotFound;
    wide = found->wide;
  }
  *name = bstr_allocate(wide);
  return *name == nullptr ? kOutOfMemory : kOk;
}

// The reader.

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    size_t end = line.find_first_of(" \t\r");
    // At the last word end is npos, and substr then takes the whole rest.
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

// A closing star marks a parameter passed by reference: i4* gives kVtI4 with kVtByRef. A lone star
// leaves an empty word, which matches no type and is refused.
std::optional<uint16_t> parameter_type(std::string_view word) {
  uint16_t by_reference = 0;
  if (!word.empty() && word.back() == '*') {
    by_reference = kVtByRef;
    word.remove_suffix(1);
  }
  struct Named {
    std::string_view name;
    uint16_t type;
  };
  static constexpr Named kTypes[] = {{"i2", kVtI2},     {"i4", kVtI4},         {"r4", kVtR4},     {"r8", kVtR8},
                                     {"cy", kVtCy},     {"date", kVtDate},     {"bstr", kVtBstr}, {"dispatch", kVtDispatch},
                                     {"bool", kVtBool}, {"variant", kVtVariant}, {"decimal", kVtDecimal}};
  for (const Named& named : kTypes) {
    if (named.name == word) return static_cast<uint16_t>(named.type | by_reference);
  }
  return std::nullopt;
}

std::optional<int32_t> number(std::string_view word) {
  // The length limit keeps the sum far inside 64 bits, so the range can be checked once at the
  // end. 4294967295 passes this line and is refused there.
  if (word.empty() || word.size() > 10) return std::nullopt;
  bool negative = word.front() == '-';
  if (negative) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Whoever stores a name relies on this having checked it: a name that passes is known to convert
// to UTF-16.
bool good_name(std::string_view name) {
  return !name.empty() && name.size() <= kMaxName && platform::os::utf8_to_utf16(std::string(name)).has_value();
}

// Takes the statements in the order of the text. Call statement once for each line that has words,
// stop at the first false, and call finish after the last line. After a false, problem says why.
class Reader {
 public:
  explicit Reader(Library& library) : library_(library) {}
  bool statement(const std::vector<std::string_view>& words);
  bool finish();
  std::string problem;

 private:
  bool fail(std::string text) {
    problem = std::move(text);
    return false;
  }
  Library& library_;
  bool has_library_ = false;
  // The interface that member lines belong to, or null when there is none. The types are held by
  // unique_ptr, so this pointer stays good when the list grows.
  Description* interface_ = nullptr;
  // Coclasses with the names of their interfaces, kept until finish because an interface may be
  // declared further down.
  std::vector<std::pair<Description*, std::string>> pending_coclasses_;
};

bool Reader::statement(const std::vector<std::string_view>& words) {
  // The caller must pass at least one word.
  std::string_view verb = words[0];
  if (verb == "library") {
    if (has_library_ || words.size() != 3) return fail("library: one statement of two words");
    auto id = parse_guid(words[1]);
    size_t point = words[2].find('.');
    if (!id || point == std::string_view::npos) return fail("library: an identifier and a version");
    // A part that is no number becomes -1 and falls to the range check below. 2.10 gives 2 and 10,
    // while 1.2.3 is split at the first point and refused because 2.3 is no integer.
    int32_t major = number(words[2].substr(0, point)).value_or(-1);
    int32_t minor = number(words[2].substr(point + 1)).value_or(-1);
    if (major < 0 || major > 0xFFFF || minor < 0 || minor > 0xFFFF) return fail("library: an identifier and a version");
    library_.attributes = {*id, static_cast<uint16_t>(major), static_cast<uint16_t>(minor)};
    has_library_ = true;
    return true;
  }
  if (!has_library_) return fail("the library statement comes first");
  if (verb == "dispinterface" || verb == "coclass") {
    bool coclass = verb == "coclass";
    if (words.size() != (coclass ? 4u : 3u)) return fail(std::string(verb) + ": wrong number of words");
    auto id = parse_guid(words[2]);
    if (!good_name(words[1]) || !id) return fail(std::string(verb) + ": a name and an identifier");
    if (library_.types.size() >= kMaxTypes) return fail("too many types");
    // Identifiers must differ among the types, since type_info_of_guid returns the first match.
    // The library's own identifier is not part of this comparison.
    for (auto& type : library_.types) {
      if (same_guid(type->attributes_.guid, *id)) return fail("an identifier given twice");
    }
    auto made = std::make_unique<Description>(&library_, coclass ? TypeKind::kCoclass : TypeKind::kDispatch,
                                              std::string(words[1]), *id);
    made->index_ = static_cast<uint32_t>(library_.types.size());
    // A coclass ends the interface before it, so a member line right after a coclass is refused
    // and not added to the earlier interface.
    interface_ = coclass ? nullptr : made.get();
    if (coclass) {
      if (!good_name(words[3])) return fail("coclass: its interface's name");
      // The plain pointer stays good after the move below, which hands over ownership but leaves
      // the object where it is.
      pending_coclasses_.emplace_back(made.get(), std::string(words[3]));
    }
    library_.types.push_back(std::move(made));
    return true;
  }
  if (verb == "member") {
    if (interface_ == nullptr) return fail("member: outside an interface");
    if (words.size() < 3) return fail("member: a number and a name");
    auto id = number(words[1]);
    if (!id || !good_name(words[2])) return fail("member: a number and a name");
    if (interface_->members.size() >= kMaxMembers) return fail("too many members");
    // The conversion can be dereferenced directly because good_name has already carried it out on
    // the same word.
    MemberDescription member{*id, std::string(words[2]), *platform::os::utf8_to_utf16(std::string(words[2])), {}};
    for (size_t i = 3; i < words.size(); ++i) {
      auto type = parameter_type(words[i]);
      if (!type) return fail("member: an unknown parameter type");
      member.parameters.push_back(*type);
    }
    // The member is added only after all its parameter types were recognised.
    interface_->members.push_back(std::move(member));
    return true;
  }
  return fail("an unknown statement");
}

bool Reader::finish() {
  if (!has_library_) return fail("no library statement");
  for (auto& [coclass, interface_name] : pending_coclasses_) {
    bool found = false;
    for (auto& type : library_.types) {
      // Only interfaces count here, so a coclass cannot name another coclass, even one with a
      // matching name.
      if (type->attributes_.kind == TypeKind::kDispatch && type->name() == interface_name) {
        coclass->implemented_ = type->index_;
        coclass->attributes_.implemented_types = 1;
        found = true;
      }
    }
    if (!found) return fail("coclass: no interface " + interface_name);
  }
  return true;
}

}  // namespace

// On success the caller owns the one reference the library was created with. On failure the result
// is null, and problem, if given, receives the reason. Running out of memory for the library
// object returns before problem is written.
Result read_type_library(std::string_view text, TypeLib** out, std::string* problem) {
  *out = nullptr;
  auto* library = new (std::nothrow) Library;
  if (library == nullptr) return kOutOfMemory;
  Reader reader(*library);
  bool good = true;
  while (good && !text.empty()) {
    size_t end = text.find('\n');
    // The last line may lack its newline: end is then npos, the line is the whole rest, and the
    // text becomes empty.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Checked before comments are skipped, so a zero byte inside a comment also spoils the text.
    if (line.find('\0') != std::string_view::npos) {
      good = false;
      reader.problem = "a zero byte";
      break;
    }
    std::vector<std::string_view> words = words_of(line);
    // Blank lines give no words and are skipped first, which keeps words[0] valid here and in
    // statement.
    if (words.empty() || words[0].front() == '#') continue;
    good = reader.statement(words);
  }
  if (good) good = reader.finish();
  if (!good) {
    if (problem != nullptr) *problem = reader.problem;
    // The count is still 1, so this deletes the library with every type read so far.
    library->release();
    return kTypeLibraryDamaged;
  }
  *out = library;
  return kOk;
}

bool library_attributes(TypeLib* library, LibraryAttributes* out) {
  // A null pointer or another implementation of TypeLib gives null here, and the caller gets false
  // with its structure unchanged.
  auto* ours = dynamic_cast<Library*>(library);
  if (ours == nullptr) return false;
  *out = ours->attributes;
  return true;
}

}  // namespace platform::com
