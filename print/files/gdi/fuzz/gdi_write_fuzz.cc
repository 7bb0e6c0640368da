// Fuzz target of the GDI print WRITE: each input is a program that opens a
// print file on the default printer, makes a series of WRITEs and closes
// it. Each WRITE takes from the input its advancing byte (record kind and
// option bits), its count or channel, and either a plain record or a
// described record: a tree of up to 12 items whose links (cycles included),
// offsets, lengths, occurrences, print columns, pitches, attribute entries
// and index values all come from the input. Control records (kind 0x10) are
// left out: they have a target of their own, and one with a field in error
// rightly ends the run. Status reports are answered "continue", as a
// program with a FILE STATUS would.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "print/files/printfiles.h"
#include "runtime/core/runcore.h"

namespace {

constexpr uint32_t kMaximumRecord = 64;
constexpr size_t kMostWrites = 48;
constexpr size_t kMostItems = 12;

#pragma pack(push, 1)
struct Description {
  FileDescriptionBlock block;
  char attributes[64];                  // word 40: the longest described record
};
#pragma pack(pop)

struct Storage {
  FileControlBlock block;
  PrintFileExtension extension;
};

int32_t go_on(PROGRAM_CONTROL_AREA*, int32_t, void*) { return 3; }

struct Program {
  PCB* pcb = QTR1PCBD();
  PROGRAM_CONTROL_AREA area{};
  Program() {
    area.pcb = pcb;
    area.rcb = pcb->vector.QTR1GRCB(GRCB_GET);
    area.code_set = CODE_SET_ANSI;
    area.format_level = 47;             // descriptor references are addresses
    area.standard_level = 3;
    area.program_name = "GDIFUZZ";
    area.name_length = 7;
    pcb->vector.QTR5PGDI = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5PGDI));
    pcb->vector.QTR5IOER = go_on;
  }
};

// A described record's tree, taken from the input.
struct Tree {
  PRINT_ITEM_DESCRIPTOR nodes[kMostItems + 1]{};
  CHARACTER_ATTRIBUTE_ENTRY entries[kMostItems][2]{};
  uintptr_t tables[kMostItems][2]{};
  int32_t index = 0;

  uintptr_t node_or_none(FuzzedDataProvider& in, size_t count) {
    size_t pick = in.ConsumeIntegralInRange<size_t>(0, count);
    return pick == count ? 0 : reinterpret_cast<uintptr_t>(&nodes[pick]);
  }

  const PRINT_ITEM_DESCRIPTOR* build(FuzzedDataProvider& in) {
    size_t items = in.ConsumeIntegralInRange<size_t>(0, kMostItems);
    index = in.ConsumeIntegral<int32_t>();
    PRINT_ITEM_DESCRIPTOR& root = nodes[0];
    root.occurrences = in.ConsumeIntegralInRange<uint32_t>(0, 3);
    root.offset = in.ConsumeIntegralInRange<uint32_t>(0, 4);
    root.length = in.ConsumeIntegralInRange<uint32_t>(0, 2 * kMaximumRecord);
    for (size_t i = 1; i <= items; ++i) {
      PRINT_ITEM_DESCRIPTOR& n = nodes[i];
      // Mostly a tree in order (each item the next child of an earlier
      // one); any link may point anywhere, a cycle included.
      n.parent = reinterpret_cast<uintptr_t>(&nodes[in.ConsumeIntegralInRange<size_t>(0, i - 1)]);
      if (in.ConsumeIntegralInRange<int>(0, 7) == 0) n.next_sibling = node_or_none(in, items + 1);
      if (in.ConsumeIntegralInRange<int>(0, 7) == 0) n.first_child = node_or_none(in, items + 1);
      n.flags = in.ConsumeIntegral<uint8_t>();
      n.occurrences = in.ConsumeIntegralInRange<uint32_t>(0, 5);
      n.offset = in.ConsumeIntegralInRange<uint32_t>(0, 2 * kMaximumRecord);
      n.length = in.ConsumeIntegralInRange<uint32_t>(0, 2 * kMaximumRecord);
      n.print_column = in.ConsumeIntegral<uint16_t>();
      n.column_pitch = in.ConsumeIntegral<uint16_t>();
      n.largest_index = in.ConsumeIntegralInRange<uint32_t>(0, 2);
      if (in.ConsumeBool()) n.index_reference = reinterpret_cast<uintptr_t>(&index);
      for (CHARACTER_ATTRIBUTE_ENTRY& e : entries[i - 1]) {
        in.ConsumeData(&e, sizeof e);
        tables[i - 1][&e - entries[i - 1]] = reinterpret_cast<uintptr_t>(&e);
      }
      n.attribute_table = reinterpret_cast<uintptr_t>(tables[i - 1]);
      // Link the item as the last child of its parent unless a link above
      // already placed it.
      auto* parent = reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(n.parent);
      if (parent->first_child == 0) {
        parent->first_child = reinterpret_cast<uintptr_t>(&n);
      } else if (parent->first_child != reinterpret_cast<uintptr_t>(&n)) {
        auto* last = reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(parent->first_child);
        for (size_t steps = 0; last->next_sibling != 0 && steps < kMostItems; ++steps) {
          last = reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(last->next_sibling);
        }
        if (last->next_sibling == 0 && last != &n) last->next_sibling = reinterpret_cast<uintptr_t>(&n);
      }
    }
    return &root;
  }
};

// The documents of the spool folder go after each input.
void empty_spool() {
  const char* folder = std::getenv("COBPLAT_SPOOL_FOLDER");
  if (folder == nullptr) return;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace

// The run draws for the test printer that with_printer starts; without it
// every OPEN fails, so the run stops at once and says how to start it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("COBPLAT_PRINTERS") == nullptr) {
    std::fprintf(stderr,
                 "gdi_write_fuzz draws for a test printer; run it through the wrapper that starts one:\n"
                 "  print/files/gdi/fuzz/with_printer <work folder> build/sanitize/bin/gdi_write_fuzz "
                 "-max_total_time=600 <work folder> <seed folder>\n");
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  FuzzedDataProvider in(data, size);
  PROGRAM_CONTROL_AREA* area = &program.area;
  setenv("@ZEV_PrintTextPosition", in.ConsumeBool() ? "TYPE1" : "TYPE0", 1);
  Description description{};
  Storage storage{};
  FileDescriptionBlock& d = description.block;
  d.organization = FILE_ORGANIZATION_PRINT;
  d.name_kind = ASSIGN_PRINTER_GDI;
  d.maximum_record = kMaximumRecord;
  d.record_flags = in.ConsumeBool() ? 0x08 : 0;  // the length check
  d.control_block_length = sizeof(FileControlBlock);
  d.control_block_offset = offsetof(Storage, block);
  d.organization_part = offsetof(Storage, extension) - offsetof(Storage, block);
  d.key_table = static_cast<uint16_t>(offsetof(Description, attributes));
  uint32_t longest = in.ConsumeIntegralInRange<uint32_t>(0, 2 * kMaximumRecord);
  std::memcpy(description.attributes + 40, &longest, sizeof longest);
  intptr_t files[2] = {1, reinterpret_cast<intptr_t>(&d)};
  if (QTR5FINT(area, 12, files, &storage, nullptr) != 0) return 0;
  FileControlBlock* b = &storage.block;
  b->open_mode = 3;
  intptr_t list[2] = {1, reinterpret_cast<intptr_t>(b)};
  auto* file_list = reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(list);
  if (QTR5PCHK(area, DRIVER_OPEN, file_list) != 0) std::abort();  // the fuzz run needs its printer
  Tree tree;
  std::vector<uint8_t> described;
  for (size_t w = 0; w < kMostWrites && in.remaining_bytes() > 0; ++w) {
    auto advancing = in.ConsumeIntegral<uint8_t>();
    if ((advancing & 0x30) == 0x10) advancing &= static_cast<uint8_t>(~0x10);
    b->statement_code = FILE_WRITE;
    b->phrase_flags = advancing;
    auto count = in.ConsumeIntegral<uint16_t>();
    std::memcpy(&b->start_key_length, &count, sizeof count);
    b->key_of_reference = in.ConsumeIntegral<uint8_t>();
    PrintFileExtension& e = storage.extension;
    if (in.ConsumeBool()) {
      tree = Tree{};
      e.layout_flags = PRINT_DESCRIBED_RECORD;
      e.root_descriptor = tree.build(in);
      e.printable_count = in.ConsumeIntegralInRange<uint32_t>(0, kMostItems + 2);
      described = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 2 * kMaximumRecord));
      e.described_data = described.data();
      e.described_length = static_cast<uint32_t>(described.size());
    } else {
      e.layout_flags = 0;
      std::vector<uint8_t> record = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, kMaximumRecord));
      if (b->record_area != nullptr && !record.empty()) std::memcpy(b->record_area, record.data(), record.size());
      b->record_length = static_cast<int32_t>(record.size()) + (in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 1 : 0);
    }
    QTR5PGDI_ywrotsqa(area, b);
  }
  QTR5PCHK(area, 2, file_list);
  empty_spool();
  return 0;
}
