/*
 * Binds the entry points of a library loaded at run time into a table of function addresses.
 * Opening allocates the table, loads the library and looks up each entry by a name from the string
 * resources; a failure at any step undoes the earlier ones. The table carries its own memory
 * handle and module, so closing needs nothing else.
 */
#include "forms/platform/url_access_table.h"

#include <array>

#include "forms/platform/api_members.h"
#include "forms/platform/library_attach.h"

namespace printplatform {
namespace {

constexpr int kVuxEntries = 9;
// String ids of the entries, in the order of the table's fields.
constexpr std::array<uint32_t, kVuxEntries> kEntryStrings = {1, 8, 2, 3, 4, 9, 5, 6, 10};

}  // namespace

const char* layer_string(uint32_t id) {
  switch (id) {
    case 1: return "VuxCreateFile";
    case 2: return "VuxReadFile";
    case 3: return "VuxCloseHandle";
    case 4: return "VuxSetFilePointer";
    case 5: return "VuxGetFileSize";
    case 6: return "VuxSearchPath";
    case 8: return "VuxWriteFile";
    case 9: return "VuxDeleteFile";
    case 10: return "VuxCreateFileAsFile";
    // Id 7 ends here too, being unused between 1 and 10.
    default: return nullptr;
  }
}

VuxTable* open_url_access_table(ExZqTbl* context, uint32_t* error) {
  VuxTable* table = nullptr;
  ZqSpgetList list[] = {{&table, sizeof(VuxTable)}, {nullptr, kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) return nullptr;
  table->own_handle = handle;
  const char* name = ExZqModGetName(context, 16);
  table->module = name == nullptr || *name == '\0' ? nullptr : ExZqModLoad(name, error);
  if (table->module == nullptr) {
    // No load ran in this case, so the error must be set here.
    if (name == nullptr || *name == '\0') *error = 126;
    ExZqMemSpdel(handle);
    return nullptr;
  }
  // Treats the fields from create_file on as an array, so they must stay nine adjacent pointers in
  // the order of kEntryStrings.
  void** slots = &table->create_file;
  for (int entry = 0; entry < kVuxEntries; ++entry) {
    char entry_name[32] = {};
    uint32_t ignored = 0;
    ExApi_LoadString(module_instance(), kEntryStrings[entry], entry_name, sizeof entry_name, &ignored);
    slots[entry] = ExZqModGetAddress(table->module, entry_name, error);
    if (slots[entry] == nullptr) {
      ExZqModUnload(table->module);
      ExZqMemSpdel(handle);
      return nullptr;
    }
  }
  return table;
}

void close_url_access_table(VuxTable* table) {
  if (table == nullptr) return;
  // The module is read from the block, so unloading precedes freeing.
  ExZqModUnload(table->module);
  ExZqMemSpdel(table->own_handle);
}

}  // namespace printplatform
