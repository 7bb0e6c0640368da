// EXTERNAL files (QTR1EXFL for the run unit, QTR1MEXF for the process): the
// first program that declares a file builds one shared file block and its
// record area; later programs declaring the same file name get both, once
// their description agrees with the shared one attribute by attribute.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/drivers/file_control_block.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/external/external_tables.h"
#include "runtime/core/external/file_attribute_check.h"

namespace runcore {
namespace {

constexpr uint32_t kMismatch = 22;
constexpr uint32_t kDriverPrefix = 128;
constexpr uint8_t kSharedFile = 0x20;        // FileControlBlock.option_byte of a shared file
constexpr uint8_t kControlCharacter = 0x80;  // the record carries a control-character byte in front
constexpr uint8_t kCreatorMethod = 0x08;
constexpr int32_t kSetUpAgain = 4;

// The extension behind the copy of the description.
struct SharedFileExtension {
  uint8_t control_character;            // kControlCharacter
};

// One shared file as its creator declared it. The format level and code set are kept because later
// declarations are compared with the copied description under the creator's settings, not their
// own. The name runs on past the structure's end, and file_name_length, not a NUL, tells where it
// stops.
struct FileEntry {
  FileEntry* next;                      // the entry made before this one
  FileControlBlock* block;
  SharedFileExtension* extension;
  const char* program_name;             // the creator's name as its control area holds it
  uint16_t program_name_length;
  uint8_t flags;                        // kCreatorMethod
  uint8_t format_level;
  uint8_t code_set;
  uint16_t file_name_length;
  char file_name[1];                    // UTF-8
};

struct FileTable {
  FileEntry* newest;
};

struct FileCall {
  ExternalScope scope;
  bool offsets;

  // From format level PCA_EXTERNAL_NAME_OFFSETS on, a word of the list is an offset from the
  // program's file_descriptor_base; below that level the word is the address itself.
  const FileDescriptionBlock* template_of(uintptr_t word) const {
    return reinterpret_cast<const FileDescriptionBlock*>(
        offsets ? static_cast<const char*>(scope.area->file_descriptor_base) + word : reinterpret_cast<char*>(word));
  }
  void** slot(uint32_t offset) const { return reinterpret_cast<void**>(scope.slot_base() + offset); }
  bool control_characters() const { return (scope.area->print_options & PCA_PRINT_CONTROL_CHARACTERS) != 0; }
};

// The anchor is taken by reference, so a table made on first use is stored in the PCB or RCB for
// later calls. The field newest is not set here: the search relies on allocate giving zeroed
// memory.
FileTable* table_of(const ExternalScope& scope) {
  void*& anchor = scope.process ? scope.pcb->external_files : scope.rcb->external_files;
  if (anchor == nullptr) anchor = scope.allocate(sizeof(FileTable));
  return static_cast<FileTable*>(anchor);
}

// The file's name in UTF-8; a program that is not Unicode holds it in ANSI.
std::string file_name_utf8(const FileCall& call, const FileDescriptionBlock* description) {
  std::string_view raw(reinterpret_cast<const char*>(description) + description->own_name_offset,
                       description->own_name_length);
  if (call.scope.code_set() == CODE_SET_UNICODE) return std::string(raw);
  auto wide = platform::os::ansi_to_utf16(raw);
  auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  // A failure of either conversion leaves utf8 empty; the run then ends with 86, so the
  // dereference below sees only a converted name.
  if (!utf8) {
    char code[24];
    std::snprintf(code, sizeof code, "CODE=0x%X", platform::os::last_error());
    call.scope.pcb->vector.QTR1MESS(call.scope.pcb, 86, 1, 2, "U", code);
    abnormal_end(call.scope.pcb, 0, 86);
  }
  return *utf8;
}

std::string identification(bool method, std::optional<std::string> name) {
  return (method ? "CLASS=" : "PGM=") + name.value_or("?");
}

// Ends the run with 22 at the first attribute that differs, so a return means that the program may
// have the shared block.
void check_attributes(const FileCall& call, const FileEntry& entry, const FileDescriptionBlock* description) {
  auto option = read_option(call.scope.pcb, "@ZEV_PRESENTATION_FILE_ATTR", 8);
  // Only the exact value NOCHECK turns the presentation check off; an unset option or another
  // value leaves it on.
  bool check_presentation = !(option && *option == "NOCHECK");
  FileDeclaration current{description, call.scope.code_set(), call.scope.area->format_level, call.control_characters()};
  FileDeclaration shared{entry.block->description, entry.code_set, entry.format_level,
                         (entry.extension->control_character & kControlCharacter) != 0};
  auto difference = first_difference(current, shared, check_presentation);
  if (!difference) return;
  // A control area filled with just the creator's name, kind and format level, so that the same
  // routine words both programs' names. Both name fields are set, so it serves a method and a
  // program alike.
  PROGRAM_CONTROL_AREA creator{};
  creator.format_level = entry.format_level;
  creator.method_flags = (entry.flags & kCreatorMethod) ? PCA_METHOD : 0;
  creator.program_name = creator.class_name = entry.program_name;
  creator.name_length = creator.class_name_length = entry.program_name_length;
  std::string file(entry.file_name, entry.file_name_length);
  std::string current_program = identification(call.scope.method(), declaring_name_utf8(call.scope.area));
  std::string creating_program = identification(creator.method_flags != 0, declaring_name_utf8(&creator));
  PCB* pcb = call.scope.pcb;
  pcb->vector.QTR1MESM(pcb, kMismatch, 1, 4, file.c_str(), current_program.c_str(), creating_program.c_str(),
                       difference->c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(kMismatch));
}

void share(const FileCall& call, const FileEntry& entry, const FileDescriptionBlock* description) {
  check_attributes(call, entry, description);
  *call.slot(description->file_slot_offset) = entry.block;
  // The field record_area points behind the control character, while the program's record starts
  // with it: with the storage at R, record_area is R + 1 and the slot gets R.
  char* record = static_cast<char*>(entry.block->record_area);
  if (entry.extension->control_character & kControlCharacter) --record;
  *call.slot(description->record_slot_offset) = record;
}

// Builds the shared block: the driver's prefix, the control block, the copy
// of the description and the extension, then the creator's name.
FileEntry* create(const FileCall& call, FileTable* table, const FileDescriptionBlock* description,
                  const std::string& name) {
  const ExternalScope& scope = call.scope;
  // Rounds up to the strictest alignment: with 16, 200 becomes 208 and 208 stays. The control
  // block and the copied description need it, as they are laid over one allocation.
  auto aligned = [](size_t size) { return (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1); };
  size_t prefix = aligned(description->prefix_length + kDriverPrefix);
  size_t control = aligned(std::max<size_t>(description->control_block_length, sizeof(FileControlBlock)));
  // Not rounded, as only the one-byte extension follows.
  size_t copy = description_extent(description);
  std::string_view creator = declaring_name(scope.area);
  size_t total = prefix + control + copy + sizeof(SharedFileExtension);
  char* storage = static_cast<char*>(scope.allocate(static_cast<uint32_t>(total)));
  auto* block = reinterpret_cast<FileControlBlock*>(storage + prefix);
  auto* copied = reinterpret_cast<FileDescriptionBlock*>(storage + prefix + control);
  // The shared block must not depend on the creating program's description: its names are
  // addressed in this copy, which works because the description holds them as offsets from its own
  // start.
  std::memcpy(copied, description, copy);
  auto* extension = reinterpret_cast<SharedFileExtension*>(storage + prefix + control + copy);
  block->description = copied;
  block->option_byte |= kSharedFile;
  block->own_name = reinterpret_cast<const char*>(copied) + copied->own_name_offset;
  block->assign_length = copied->assign_length;
  block->assign_text = reinterpret_cast<const char*>(copied) + copied->assign_offset;
  struct {
    intptr_t count;
    FileControlBlock* file;
  } list{1, block};
  scope.pcb->vector.QTR5FINT(scope.area, kSetUpAgain, &list, nullptr, nullptr);

  // The extra byte needs three things together: a line form, bit 0x02 of the item flags and the
  // program's own print option. With a maximum record of 80, the storage is then 81 bytes.
  bool advancing = line_form(description->organization) && (description->item_flags & 0x02);
  if (advancing && call.control_characters()) extension->control_character = kControlCharacter;
  bool control_byte = extension->control_character & kControlCharacter;
  char* record = static_cast<char*>(scope.allocate(description->maximum_record + (control_byte ? 1 : 0)));
  *call.slot(description->file_slot_offset) = block;
  *call.slot(description->record_slot_offset) = record;
  block->record_area = record + (control_byte ? 1 : 0);
  // The drivers of the line forms and of the second presentation form also
  // find the record in their part of the control block.
  size_t record_word = description->organization_part +
                       (line_form(description->organization) ? 44 : description->organization > 123 ? 72 : 0);
  // An offset equal to organization_part means that this form has no such word, and a word that
  // would reach past the block's room is not written. The copy goes through memcpy because an
  // offset built with 44 need not be aligned for a pointer.
  if (record_word != description->organization_part && record_word + sizeof(void*) <= control) {
    std::memcpy(reinterpret_cast<char*>(block) + record_word, &block->record_area, sizeof(void*));
  }

  auto* entry = static_cast<FileEntry*>(scope.allocate(static_cast<uint32_t>(sizeof(FileEntry) + name.size())));
  char* creator_copy = static_cast<char*>(scope.allocate(static_cast<uint32_t>(creator.size() + 1)));
  std::memcpy(creator_copy, creator.data(), creator.size());
  entry->block = block;
  entry->extension = extension;
  entry->program_name = creator_copy;
  entry->program_name_length = static_cast<uint16_t>(creator.size());
  entry->flags = scope.method() ? kCreatorMethod : 0;
  entry->format_level = scope.area->format_level;
  entry->code_set = scope.code_set();
  entry->file_name_length = static_cast<uint16_t>(name.size());
  std::memcpy(entry->file_name, name.data(), name.size());
  // Linked only once the fields are filled, and at the head, so the newest entry is searched
  // first.
  entry->next = table->newest;
  table->newest = entry;
  return entry;
}

int32_t bind_files(PROGRAM_CONTROL_AREA* area, const EXTERNAL_FILE_LIST* list, bool process) {
  PCB* pcb = area->pcb != nullptr ? area->pcb : area->rcb->pcb;
  FileCall call{{pcb, area->rcb, process, area}, area->format_level >= PCA_EXTERNAL_NAME_OFFSETS};
  // The process's table is shared by its run units, so the lock is held from the table's creation
  // to the last file; otherwise two of them could each build the same file. The run unit's own
  // table is used without this lock.
  if (process) lock_process(pcb, LOCK_EXTERNAL_FILES);
  FileTable* table = table_of(call.scope);
  for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
    const FileDescriptionBlock* description = call.template_of(list->files[i]);
    std::string name = file_name_utf8(call, description);
    const FileEntry* found = table->newest;
    // Names match byte for byte in UTF-8, so case counts. A file named twice in one list is
    // created the first time and shared the second.
    while (found != nullptr && std::string_view(found->file_name, found->file_name_length) != name) {
      found = found->next;
    }
    if (found != nullptr) {
      share(call, *found, description);
    } else {
      create(call, table, description, name);
    }
  }
  if (process) unlock_process(pcb, LOCK_EXTERNAL_FILES);
  return 0;
}

}  // namespace
}  // namespace runcore

// The result is 0 whenever the call returns: a failed conversion or a mismatch ends the run
// instead.
int32_t QTR1EXFL(PROGRAM_CONTROL_AREA* area, const EXTERNAL_FILE_LIST* list) {
  return runcore::bind_files(area, list, false);
}
int32_t QTR1MEXF(PROGRAM_CONTROL_AREA* area, const EXTERNAL_FILE_LIST* list) {
  return runcore::bind_files(area, list, true);
}
