// The section directory: one entry per section number 0 to 71. Variant B
// (header byte 33 bit 6 clear) is the table; variant A gives sections 30 to
// 32 alignment kind 2 and numbers the entries 63 to 68 one further round:
// what B holds in 63 to 68 stands in A in 64, 65, 66, 67, 68 and 63, so the
// filler is section 63 plus the variant bit in both. In memory a definition
// always follows variant B; `fcrotate` moves the entries between the two.
#include <algorithm>
#include <cstring>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

const SectionDirEntry kDirectoryB[kSectionCount] = {
    {0, 0, 1, 0, 2, 0, 0x3800, {0, 0}},  // 0
    {140, 136, 4, 0, 1, 0, 0x2000, {0, 0}},  // 1
    {324, 262, 0, 0, 0, 0, 0x0000, {0, 0}},  // 2
    {348, 376, 5, 0, 3, 0, 0x1000, {0, 0}},  // 3
    {352, 378, 7, 0, 1, 0, 0x1000, {0, 0}},  // 4
    {328, 260, 8, 0, 1, 0, 0x1000, {0, 0}},  // 5
    {160, 224, 9, 0, 13, 0, 0x3000, {0, 0}},  // 6
    {164, 226, 10, 1, 1, 0, 0x3000, {0, 0}},  // 7
    {168, 228, 11, 1, 1, 0, 0x3000, {0, 0}},  // 8
    {176, 232, 12, 1, 1, 0, 0x1000, {0, 0}},  // 9
    {180, 234, 13, 1, 2, 0, 0xF000, {0, 0}},  // 10
    {184, 236, 21, 1, 5, 0, 0xF000, {0, 0}},  // 11
    {188, 238, 25, 1, 3, 0, 0x1000, {0, 0}},  // 12
    {192, 240, 28, 1, 2, 0, 0x1000, {0, 0}},  // 13
    {332, 368, 32, 1, 2, 0, 0x1000, {0, 0}},  // 14
    {336, 370, 0, 2, 6, 0, 0xF600, {0, 0}},  // 15
    {300, 356, 35, 1, 1, 0, 0x1000, {0, 0}},  // 16
    {304, 358, 36, 1, 1, 0, 0x2000, {0, 0}},  // 17
    {272, 380, 37, 1, 1, 0, 0x1000, {0, 0}},  // 18
    {276, 382, 0, 2, 7, 0, 0x6400, {0, 0}},  // 19
    {212, 250, 38, 2, 4, 0, 0x3000, {0, 0}},  // 20
    {148, 0, 45, 2, 8, 0, 0xE000, {0, 0}},  // 21
    {196, 242, 46, 1, 15, 0, 0xB000, {0, 0}},  // 22
    {216, 252, 48, 1, 3, 0, 0x3000, {0, 0}},  // 23
    {220, 254, 50, 1, 3, 0, 0x1000, {0, 0}},  // 24
    {340, 372, 0, 0, 9, 0, 0x6C00, {0, 0}},  // 25
    {344, 374, 0, 0, 9, 0, 0x6C00, {0, 0}},  // 26
    {308, 360, 52, 1, 1, 0, 0x1000, {0, 0}},  // 27
    {200, 244, 55, 1, 2, 0, 0x1000, {0, 0}},  // 28
    {320, 318, 61, 1, 1, 0, 0x1000, {0, 0}},  // 29
    {268, 362, 62, 1, 11, 0, 0x9400, {0, 0}},  // 30
    {128, 132, 63, 0, 12, 0, 0x9400, {0, 0}},  // 31
    {64, 0, 0, 0, 0, 0, 0x0000, {0, 0}},  // 32
    {512, 768, 91, 0, 3, 0, 0x1000, {0, 0}},  // 33
    {516, 770, 93, 0, 14, 0, 0x9000, {0, 0}},  // 34
    {520, 772, 95, 0, 3, 0, 0x1000, {0, 0}},  // 35
    {524, 774, 97, 0, 1, 0, 0x1000, {0, 0}},  // 36
    {528, 776, 98, 0, 1, 0, 0x1000, {0, 0}},  // 37
    {532, 778, 99, 0, 16, 0, 0x8000, {0, 0}},  // 38
    {536, 780, 101, 0, 16, 0, 0x8000, {0, 0}},  // 39
    {540, 782, 103, 0, 3, 0, 0x1000, {0, 0}},  // 40
    {544, 784, 105, 2, 16, 0, 0x9000, {0, 0}},  // 41
    {548, 786, 108, 0, 2, 0, 0x3800, {0, 0}},  // 42
    {552, 788, 110, 2, 16, 0, 0xB000, {0, 0}},  // 43
    {556, 790, 113, 2, 16, 0, 0xB000, {0, 0}},  // 44
    {560, 792, 116, 2, 16, 0, 0xB000, {0, 0}},  // 45
    {564, 794, 119, 2, 16, 0, 0x9000, {0, 0}},  // 46
    {568, 796, 122, 2, 16, 0, 0xB000, {0, 0}},  // 47
    {572, 798, 124, 2, 16, 0, 0xB000, {0, 0}},  // 48
    {576, 800, 127, 2, 16, 0, 0x9000, {0, 0}},  // 49
    {580, 802, 129, 2, 16, 0, 0xB000, {0, 0}},  // 50
    {584, 804, 132, 2, 16, 0, 0xB000, {0, 0}},  // 51
    {588, 806, 135, 2, 16, 0, 0xB000, {0, 0}},  // 52
    {592, 808, 138, 2, 16, 0, 0x9000, {0, 0}},  // 53
    {596, 810, 140, 2, 16, 0, 0x9000, {0, 0}},  // 54
    {600, 812, 142, 2, 3, 0, 0x1000, {0, 0}},  // 55
    {604, 814, 144, 2, 3, 0, 0x3000, {0, 0}},  // 56
    {608, 816, 146, 2, 16, 0, 0x9000, {0, 0}},  // 57
    {612, 818, 148, 2, 16, 0, 0x9000, {0, 0}},  // 58
    {616, 820, 150, 2, 3, 0, 0x3000, {0, 0}},  // 59
    {620, 822, 152, 2, 1, 0, 0x1000, {0, 0}},  // 60
    {624, 824, 153, 2, 18, 0, 0x9000, {0, 0}},  // 61
    {628, 826, 155, 2, 16, 0, 0x9000, {0, 0}},  // 62
    {0, 0, 0, 3, 10, 0, 0xFFFF, {0, 0}},  // 63
    {280, 264, 64, 1, 1, 0, 0x3000, {0, 0}},  // 64
    {284, 260, 65, 1, 1, 0, 0x0000, {0, 0}},  // 65
    {204, 246, 66, 2, 17, 0, 0xF000, {0, 0}},  // 66
    {288, 312, 73, 1, 4, 0, 0x7000, {0, 0}},  // 67
    {208, 248, 84, 1, 1, 0, 0x3000, {0, 0}},  // 68
    {292, 314, 85, 1, 3, 0, 0x1000, {0, 0}},  // 69
    {296, 316, 88, 1, 3, 0, 0x1000, {0, 0}},  // 70
    {0, 0, 0, 3, 10, 0, 0xFFFF, {0, 0}},  // 71
};

namespace {

constexpr int kRotatedFirst = 63;
constexpr int kRotatedLast = 68;

}  // namespace

int32_t fcbuilddir(FormDefContext* context, int32_t variant) {
  SectionDirEntry* directory = context->directory;
  std::memcpy(directory, kDirectoryB, sizeof kDirectoryB);
  if (variant == 1) {
    for (int section = 30; section <= 32; ++section) directory[section].alignment = 2;
    // A's entry j + 1 is B's entry j for 63 to 67, and A's 63 is B's 68.
    std::rotate(directory + kRotatedFirst, directory + kRotatedLast, directory + kRotatedLast + 1);
  }
  return 1;
}

int32_t fcdirbit(FormDefContext* context, int32_t header_choice, int32_t query) {
  const SectionEntry& output = context->entries[kOutputEntryBase];
  const SectionEntry& input = context->entries[0];
  const SectionEntry* header = &output;
  if (header_choice == 3 || (header_choice == 1 && output.data == nullptr)) header = &input;
  if (header->data == nullptr) return 0;
  uint8_t flags = header->data[kHeaderDirectoryFlags];
  return query == 1 ? (flags >> 6) & 1 : (flags & 1) * 2;
}

int32_t fcrotate(FormDefContext* context, int32_t direction) {
  if (direction == 1) {
    // After reading, variant A order into B: 163 takes 164, ..., 168 takes 163.
    SectionEntry* first = context->entries + kOutputEntryBase + kRotatedFirst;
    std::rotate(first, first + 1, first + (kRotatedLast - kRotatedFirst + 1));
    return 1;
  }
  // Before writing, B order into A: 64 takes 63, ..., 63 takes 68.
  int base = context->mode == 1 ? 0 : kOutputEntryBase;
  SectionEntry* first = context->entries + base + kRotatedFirst;
  std::rotate(first, first + (kRotatedLast - kRotatedFirst), first + (kRotatedLast - kRotatedFirst + 1));
  return 1;
}

}  // namespace formdefs
