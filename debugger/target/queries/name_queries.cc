// dbqrobjc and dbqrpgid: the object file names and the program IDs of a
// module, as arrays of own copies in dbginf. Each call frees the array of
// the call before it, so repeated queries hold one array at a time.
#include <cerrno>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/queries/name_arrays.h"

using namespace dbgtarget;

namespace dbgtarget {

void free_text_array(char** texts, uint32_t count) {
  if (texts == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) release(texts[i]);
  release(texts);
}

void free_name_arrays(dbginf* info) {
  free_text_array(info->objname, info->objno);
  info->objname = nullptr;
  info->objno = 0;
  free_text_array(info->pgidname, info->pgidno);
  info->pgidname = nullptr;
  info->pgidno = 0;
}

}  // namespace dbgtarget

namespace {

// An array of `count` copies (plus a null end when asked); null when a
// copy fails, with what was made freed.
template <typename Node, typename Text>
char** copy_texts(const Node* first, uint32_t count, bool null_end, Text text_of) {
  auto** texts = static_cast<char**>(allocate_zeroed(sizeof(char*) * (count + (null_end ? 1 : 0))));
  if (texts == nullptr) return nullptr;
  uint32_t made = 0;
  for (const Node* node = first; node != nullptr && made < count; node = node->next) {
    const char* text = text_of(node);
    if (text == nullptr) continue;
    texts[made] = copy_text(text);
    if (texts[made] == nullptr) {
      free_text_array(texts, made);
      return nullptr;
    }
    ++made;
  }
  return texts;
}

}  // namespace

extern "C" int32_t dbqrobjc(dbginf* info, const char* loadnamep, int32_t* detail) {
  if (info == nullptr || loadnamep == nullptr || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  free_text_array(info->objname, info->objno);
  info->objname = nullptr;
  info->objno = 0;
  const lmentry* module = tgt_find_module(info->state, loadnamep);
  if (module == nullptr) return kTgtUnknownModuleName;
  if (module->objects == nullptr) return kTgtNoObjectNames;
  char** names = copy_texts(module->objects, module->object_count, false,
                            [](const object_name* node) -> const char* { return node->name; });
  if (names == nullptr) return kTgtNoMemory;
  info->objname = names;
  info->objno = module->object_count;
  return kTgtOk;
}

extern "C" int32_t dbqrpgid(dbginf* info, const char* path, int32_t* detail) {
  errno = 0;
  if (info == nullptr || info->state == nullptr || path == nullptr || detail == nullptr ||
      info->state->modules == nullptr)
    return kTgtBadArgument;
  const lmentry* module = tgt_find_module(info->state, path);
  if (module == nullptr) return kTgtUnknownModuleName;
  const pgmarea* areas = module->groups[kSectText].areas;
  uint32_t count = 0;
  for (const pgmarea* area = areas; area != nullptr; area = area->next) count += area->kind == kAreaProgram ? 1 : 0;
  char** ids = nullptr;
  if (count > 0) {
    ids = copy_texts(areas, count, true,
                     [](const pgmarea* area) -> const char* { return area->kind == kAreaProgram ? area->program_id : nullptr; });
    if (ids == nullptr) {
      *detail = errno;
      return kTgtNoMemory;
    }
  }
  free_text_array(info->pgidname, info->pgidno);
  info->pgidname = ids;
  info->pgidno = count;
  return kTgtOk;
}
