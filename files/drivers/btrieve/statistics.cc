// What Stat tells of an open file, read once per OPEN of an ACB: the
// statistics of inquiries 2, 5, 7 and 8 and the key information of 3, 4, 6
// and the duplicates test. A key's segments are found from the start of the
// layout by its key number, whatever order the inquiries come in.

#include "files/drivers/btrieve/btrieve_access.h"

namespace btreedriver {
namespace {

// Stat on the file's position block into the file's data buffer: the
// layout there, or a fatal report with `failure`.
BtrieveAcbExtension* stat_file(PCB* pcb, ACB* acb, uint32_t failure) {
  ACB* file = acb->prime != nullptr ? acb->prime : acb;
  BtrieveAcbExtension* holder = file->btrieve;
  uint8_t work[64] = {};
  uint16_t length = kBtrieveDataBuffer;
  int32_t status = BtrieveCall(kBtrStat, holder->position_block, holder->data, &length, work, 0);
  if (status != 0) {
    acb->result = status;
    reportFatalBlockStatus(failure, pcb, acb);
  }
  return holder;
}

}  // namespace

void load_statistics(PCB* pcb, ACB* acb) {
  BtrieveAcbExtension* ext = acb->btrieve;
  if (ext == nullptr || acb_failed(acb)) reportFatalBlockError(kInformationOfFailedFile, pcb, acb);
  if ((ext->loaded & kStatisticsLoaded) != 0) return;
  if (ext->access_type == kAccessBtrieve) {
    const BtrieveFileLayout* layout = file_layout(stat_file(pcb, acb, kStatisticsFailed));
    ext->record_length = layout->record_length;
    ext->variable_length = (layout->file_flags & kBtrVariableLength) != 0 ? 1 : 0;
    ext->records = layout->records;
    ext->name_source = 0;
  }
  ext->loaded |= kStatisticsLoaded;
}

void load_key_information(PCB* pcb, ACB* acb) {
  BtrieveAcbExtension* ext = acb->btrieve;
  if (ext == nullptr || acb->served_type == 0 || acb_failed(acb)) reportFatalBlockError(kKeyOfClosedFile, pcb, acb);
  if ((ext->loaded & kKeyInformationLoaded) != 0) return;
  if (ext->access_type == kAccessBtrieve) {
    BtrieveAcbExtension* holder = stat_file(pcb, acb, kKeyInformationFailed);
    int32_t key_number = acb->keys != nullptr ? acb->keys[0].key_number : 0;
    int32_t indexes = file_layout(holder)->indexes;
    // Past the segments of the keys before this one.
    int32_t entry = 0;
    for (int32_t key = 0; key < key_number && key < indexes && entry < kBtrieveSegmentRoom; ++key) {
      while (entry < kBtrieveSegmentRoom && (segment(holder, entry)->flags & kBtrSegmented) != 0) ++entry;
      ++entry;
    }
    ext->key_position = ext->key_length = 0;
    ext->duplicates = 0;
    if (key_number < indexes && entry < kBtrieveSegmentRoom) {
      const BtrieveKeySegment* first = segment(holder, entry);
      ext->key_position = static_cast<uint16_t>(first->position - 1);
      ext->duplicates = (first->flags & kBtrDuplicates) != 0 ? 1 : 0;
      uint32_t length = 0;
      for (; entry < kBtrieveSegmentRoom; ++entry) {
        length += segment(holder, entry)->length;
        if ((segment(holder, entry)->flags & kBtrSegmented) == 0) break;
      }
      ext->key_length = static_cast<uint16_t>(length);
    }
  }
  ext->loaded |= kKeyInformationLoaded;
}

}  // namespace btreedriver
