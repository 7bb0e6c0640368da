// What the library tells of an open file (index information), read once per
// OPEN: the file information of inquiries 2, 5, 7 and 8, and the key
// information of inquiries 3, 4, 6 and the duplicates test.

#include <cstring>

#include "files/drivers/isam/isam_access.h"

namespace isamdrivers {
namespace {

constexpr int32_t kNoSuchKey = 255;

int32_t index_information(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb, void* buffer, int32_t index) {
  if (kvdb_bound(vwa)) {
    void* session = session_of(pcb, rcb);
    return session != nullptr ? vwa->entries.kvdb_index(session, buffer, index) : -1;
  }
  return vwa->entries.index(static_cast<int32_t>(acb->handles[0]), buffer, index);
}

// A failed index call: the file is closed and the error number stays in the
// feedback. -1 for a key the file does not have; any other error ends the run.
int32_t index_failure(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  StatusVariables variables = status_variables(pcb, rcb, vwa);
  acb->result = variables.error != nullptr ? *variables.error : -1;
  char saved = variables.status != nullptr ? *variables.status : '0';
  close_in_library(pcb, rcb, vwa, acb);
  if (variables.status != nullptr) *variables.status = saved;
  if (acb->result == kNoSuchKey) return -1;
  reportFatalBlockStatus(kIndexInformationFailed, pcb, acb);
}

}  // namespace

int32_t load_file_information(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  if (ext == nullptr || acb_failed(acb)) reportFatalBlockError(kInformationOfFailedFile, pcb, acb);
  if ((ext->loaded & kFileInformationLoaded) != 0) return 0;
  if (ext->access_type == kAccessLibrary) {
    // The library writes a key description's worth for some indexes: the
    // buffer is a whole one, though index 0 fills only its head.
    IsamKeyDescription buffer{};
    if (index_information(pcb, rcb, vwa, acb, &buffer, 0) < 0) return index_failure(pcb, rcb, vwa, acb);
    IsamFileInfo info;
    std::memcpy(&info, &buffer, sizeof info);
    ext->records = info.records;
    ext->record_length = info.record_size;
    ext->variable_length = (info.keys & kIsamVariableRecords) != 0 ? 1 : 0;
    ext->name_source = 0;
  }
  ext->loaded |= kFileInformationLoaded;
  return 0;
}

int32_t load_key_information(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  if (ext == nullptr || acb->served_type == 0 || acb_failed(acb)) reportFatalBlockError(kKeyOfClosedFile, pcb, acb);
  if ((ext->loaded & kKeyInformationLoaded) != 0) return 0;
  if (ext->access_type == kAccessLibrary) {
    int32_t key_number = acb->keys != nullptr ? acb->keys[0].key_number : 0;
    if (index_information(pcb, rcb, vwa, acb, &ext->key, key_number + 1) < 0) return index_failure(pcb, rcb, vwa, acb);
    int parts = ext->key.parts < 0 ? 0 : ext->key.parts > kIsamMaxKeyParts ? kIsamMaxKeyParts : ext->key.parts;
    uint32_t length = 0;
    for (int i = 0; i < parts; ++i) length += static_cast<uint16_t>(ext->key.part[i].length);
    ext->key_offset = parts > 0 ? static_cast<uint16_t>(ext->key.part[0].start) : 0;
    ext->key_type = parts > 0 ? static_cast<uint16_t>(ext->key.part[0].type) : 0;
    ext->key_length = static_cast<uint16_t>(length);
    ext->duplicates = (ext->key.flags & kIsamDuplicates) != 0 ? 1 : 0;
  }
  ext->loaded |= kKeyInformationLoaded;
  return 0;
}

}  // namespace isamdrivers
