/*
 * Finds an object's debug file and turns it into a chain of unit roots. A read takes the header
 * and version, then the trailers from the file's end backwards, the area bytes, and last each unit
 * in turn. Roots are linked into the caller's chain as soon as they are allocated, so a failure at
 * a later step can free what exists so far. A damaged file leads to another search, an unsupported
 * one ends the load, and an inconsistent unit is dropped alone.
 */
#include "debugger/engine/debug_info/reader/debug_info_reader.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/debug_info/reader/file_search.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reader.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

// Reads exactly `count` bytes at the file position.
bool read_exactly(dbi_file file, void* buffer, uint32_t count) {
  // A read may deliver fewer bytes than asked, so it is repeated until the count is met; a result
  // of 0 or less fails.
  auto* at = static_cast<uint8_t*>(buffer);
  while (count != 0) {
    int32_t done = dbi_read_file(file, at, count);
    if (done <= 0) return false;
    at += done;
    count -= static_cast<uint32_t>(done);
  }
  return true;
}

bool read_at(dbi_file file, uint32_t offset, void* buffer, uint32_t count) {
  // The seek takes a signed offset, so anything above 0x7FFFFFFF is refused before the cast.
  if (offset > 0x7FFFFFFFu || dbi_seek_file(file, static_cast<int32_t>(offset), 0) != offset) return false;
  return read_exactly(file, buffer, count);
}

void free_chain(prg_node* chain) {
  while (chain != nullptr) chain = dbi_free_unit(chain);
}

// Walks the trailers from the end of the file: one root per unit, the file's
// last unit first, each with its area table.
bool read_trailers(dbi_file file, uint32_t version, prg_node** chain) {
  // A unit lies in the file as its areas, a 4-byte length for each, and a 4-byte count. In a
  // 412-byte file with count 2 and lengths 300 and 100, the trailer takes 12 bytes, area 1 starts
  // at 300 and area 0 at 0, where the walk ends. A file that doesn't come out at exactly 0 fails.
  uint32_t position = dbi_seek_file(file, 0, 2);
  if (position == kDbiSeekFailed) return false;
  prg_node** link = chain;
  std::vector<uint8_t> lengths;
  while (position != 0) {
    uint8_t count_bytes[4];
    if (position < 4 || !read_at(file, position - 4, count_bytes, 4)) return false;
    int32_t count = get_s32(count_bytes);
    if (!qdi_area_count_valid(count)) return false;
    // Linked before the rest is checked, so a later failure leaves the root where the caller frees
    // it.
    auto* root = static_cast<prg_node*>(unit_alloc(sizeof(prg_node)));
    *link = root;
    link = &root->next;
    root->version = version;
    root->unit.area_count = static_cast<uint16_t>(count);
    // The old form gets one more entry than the trailer counts; the loop below doesn't fill it.
    uint32_t entries = static_cast<uint32_t>(count) + (qdi_old_form(version) ? 1 : 0);
    root->areas = static_cast<dbi_area*>(unit_alloc(entries * static_cast<uint32_t>(sizeof(dbi_area))));
    uint32_t trailer = 4u * static_cast<uint32_t>(count) + 4u;
    if (position < trailer) return false;
    position -= trailer;
    lengths.resize(4u * static_cast<uint32_t>(count));
    if (!read_at(file, position, lengths.data(), static_cast<uint32_t>(lengths.size()))) return false;
    for (int32_t i = count - 1; i >= 0; --i) {
      uint32_t length = get_u32(&lengths[4u * static_cast<uint32_t>(i)]);
      // A zero length would make last_index wrap, and one above position would put the area before
      // the file's start.
      if (length == 0 || length > position) return false;
      position -= length;
      root->areas[i].file_offset = position;
      root->areas[i].last_index = length - 1;
    }
  }
  return true;
}

bool read_areas(dbi_file file, prg_node* chain, const char* object_name) {
  for (prg_node* root = chain; root != nullptr; root = root->next) {
    root->dbi_name = svc_cstr_to_text(object_name, kSessionPool);
    if (root->dbi_name == nullptr) leave_call(-3);
  }
  for (prg_node* root = chain; root != nullptr; root = root->next) {
    for (uint32_t i = 0; i < root->unit.area_count; ++i) {
      dbi_area& area = root->areas[i];
      uint32_t length = area.last_index + 1;
      area.bytes = static_cast<uint8_t*>(svc_alloc(length, kSessionPool, 0, 0));
      if (area.bytes == nullptr) svc_abort(11100);
      if (!read_at(file, area.file_offset, area.bytes, length)) return false;
    }
    // Checked for each unit, not just for the one at the file's start.
    const dbi_area& first = root->areas[0];
    if (first.last_index + 1 < kShortestAreaZero || std::memcmp(first.bytes, kQdiMagic, kQdiMagicLength) != 0)
      return false;
  }
  return true;
}

// Reads the whole file into unit roots; the file is closed on every path.
dbi_file_outcome read_file(dbi_file file, const std::string& file_name, const char* object_name, prg_node** chain,
                       uint32_t* version) {
  dbi_header header{};
  bool whole = read_exactly(file, &header, sizeof header) &&
               std::memcmp(header.magic, kQdiMagic, kQdiMagicLength) == 0;
  if (!whole) {
    dbi_close_file(file);
    return dbi_file_outcome::damaged;
  }
  if (!qdi_version_accepted(header.format_kind, header.major, header.minor)) {
    dbi_close_file(file);
    dbi_tell(kUnsupportedVersion, file_name);
    return dbi_file_outcome::unsupported;
  }
  *version = qdi_version(header.major, header.minor);
  bool complete = false;
  // An engine_exit from these steps passes through: the file is closed here, and the caller frees
  // the chain.
  try {
    complete = read_trailers(file, *version, chain) && read_areas(file, *chain, object_name);
  } catch (const engine_exit&) {
    dbi_close_file(file);
    throw;
  }
  // A failed close is only reported; the outcome stands.
  if (dbi_close_file(file) == 0) dbi_tell(kCannotClose, file_name);
  return complete ? dbi_file_outcome::read : dbi_file_outcome::damaged;
}

std::string name_text(const name_record* name) {
  return name == nullptr ? std::string() : std::string(name_bytes(name), name->length);
}

// Message 1699: the file name, a NUL, the unit's name, and the failing
// program's name in parentheses when it is known and is another name.
void tell_inconsistent(const std::string& file_name, prg_node* root, const unit_result& result) {
  std::string unit = name_text(root->name);
  std::string text = file_name;
  // Added as a char, because a string literal holding only a NUL would append nothing.
  text += '\0';
  text += unit;
  if (result.id_known) {
    prg_node* program = prg_find_id_in_tree(result.failing_id, root);
    if (program != nullptr) {
      std::string name = name_text(program->name);
      if (name.compare(0, unit.size(), unit) != 0) text += "(" + name + ")";
    }
  }
  dbi_tell(kInconsistentUnit, text);
}

// Reads every unit of the chain; drops (and frees) those that fail.
void read_units(prg_node** chain, uint32_t version, const std::string& file_name, bool build_scopes) {
  // link is the place that points to the current root. After a drop it stays put and takes the
  // next root, which dbi_free_unit returns, so the head of the chain needs no special case.
  for (prg_node** link = chain; *link != nullptr;) {
    prg_node* root = *link;
    unit_result result = dbi_read_unit(root, version, build_scopes);
    if (result.usable) {
      link = &root->next;
      continue;
    }
    // Comes before the free, because the message takes its names from the root's tree.
    tell_inconsistent(file_name, root, result);
    *link = dbi_free_unit(root);
  }
}

}  // namespace

dbi_file_outcome dbi_read_object_file(dbi_file file, const std::string& file_name, const char* object_name,
                                      prg_node** chain, bool build_scopes) {
  *chain = nullptr;
  try {
    uint32_t version = 0;
    dbi_file_outcome outcome = read_file(file, file_name, object_name, chain, &version);
    if (outcome == dbi_file_outcome::read) {
      // Units that fail don't change the outcome, so a file that counts as read can still give an
      // empty chain.
      read_units(chain, version, file_name, build_scopes);
      return outcome;
    }
    free_chain(*chain);
    *chain = nullptr;
    return outcome;
  } catch (const engine_exit&) {
    // Frees the roots linked before the exit, so the caller isn't left with a partial chain.
    free_chain(*chain);
    *chain = nullptr;
    throw;
  }
}

void dbi_load_object(prg_node** chain, const char* module_directory, const char* object_name) {
  *chain = nullptr;
  std::string file_name = dbi_file_name(object_name);
  std::optional<found_file> found = dbi_search_file(file_name, module_directory);
  // Only a damaged file leads to another try, and the new search is given the rejected file's
  // directory. When no file is found the chain stays null.
  while (found) {
    dbi_file_outcome outcome = dbi_read_object_file(found->handle, file_name, object_name, chain, true);
    if (outcome != dbi_file_outcome::damaged) return;
    dbi_tell(kDamagedFile, file_name);
    found = dbi_ask_again(file_name, found->directory);
  }
}

// Returns 1 for a usable unit, and 0 once the message has been told. A root without a stored name
// is reported with an empty object name.
int dbi_check_usable(prg_node* root) {
  if (!root->not_debuggable) return 1;
  std::string object = root->dbi_name == nullptr ? std::string()
                                                 : std::string(text_bytes(root->dbi_name), root->dbi_name->length);
  dbi_tell(kNotDebuggable, dbi_file_name(object.c_str()));
  return 0;
}

}  // namespace debugengine
