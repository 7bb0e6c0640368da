// A debuggee made of the fuzz input, for the engine parts that read the
// running program: this program's own definitions of the target library's
// memory, register, mapping and procedure entries stand in for the
// library's (the linker binds the engine's calls to them), so what the
// runtime would have written into the debuggee is whatever the input says.
//
// The image is the input's bytes at a fixed address; any other address
// cannot be read or written. Blocks the engine maps are zero-filled pages
// of their own at fixed addresses. Running a procedure copies the answer
// bytes over the block its parameter names, as the runtime would answer a
// request in place. Include it in one source file of a program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "debugger/target/dbgtarget.h"

namespace debugengine::fuzzing {

inline constexpr uint64_t kImageAddress = 0x10000000;
inline constexpr uint64_t kFirstMappedBlock = 0x20000000;

struct fuzz_debuggee {
  std::vector<uint8_t> image;
  std::vector<uint8_t> answer;
  std::map<uint64_t, std::vector<uint8_t>> mapped;  // address -> block
  uint64_t next_block = kFirstMappedBlock;
  uint64_t registers[kRegisterCount] = {};
  uint32_t procedure_runs = 0;

  // The bytes at [address, address + size) when they lie wholly within
  // the image or one mapped block, else null.
  uint8_t* at(uint64_t address, uint64_t size) {
    if (address >= kImageAddress && size <= image.size() && address - kImageAddress <= image.size() - size)
      return image.data() + (address - kImageAddress);
    auto block = mapped.upper_bound(address);
    if (block == mapped.begin()) return nullptr;
    --block;
    const uint64_t offset = address - block->first;
    if (size > block->second.size() || offset > block->second.size() - size) return nullptr;
    return block->second.data() + offset;
  }
};

inline fuzz_debuggee debuggee;

// A fresh debuggee for one input.
inline void reset_debuggee(const uint8_t* image, size_t image_size, const uint8_t* answer, size_t answer_size) {
  debuggee = fuzz_debuggee{};
  debuggee.image.assign(image, image + image_size);
  debuggee.answer.assign(answer, answer + answer_size);
}

}  // namespace debugengine::fuzzing

extern "C" {

int32_t dbqrdata(dbginf*, int32_t amode, addrinf* address, void* buff, uint32_t size, int32_t*) {
  if (amode != 0) return kTgtReadFailed;
  uint8_t* bytes = debugengine::fuzzing::debuggee.at(address->addrs, size);
  if (bytes == nullptr) return kTgtReadFailed;
  std::memcpy(buff, bytes, size);
  return kTgtOk;
}

int32_t dbqralte(dbginf*, int32_t amode, addrinf* address, const void* buff, uint32_t size, int32_t*) {
  if (amode != 0) return kTgtWriteFailed;
  uint8_t* bytes = debugengine::fuzzing::debuggee.at(address->addrs, size);
  if (bytes == nullptr) return kTgtWriteFailed;
  std::memcpy(bytes, buff, size);
  return kTgtOk;
}

int32_t dbqrregi(dbginf* info, uint32_t, int32_t*) {
  std::copy(std::begin(debugengine::fuzzing::debuggee.registers), std::end(debugengine::fuzzing::debuggee.registers),
            info->regs->regi);
  return kTgtOk;
}

int32_t dbqrmalc(dbginf*, uint64_t size, uint64_t* address, int32_t*) {
  auto& d = debugengine::fuzzing::debuggee;
  if (size == 0 || size > (1u << 20)) return -26;  // the library's "no memory in the debuggee"
  *address = d.next_block;
  d.mapped[d.next_block].assign(size, 0);
  d.next_block += (size + 0xFFFF) & ~uint64_t{0xFFFF};
  return kTgtOk;
}

int32_t dbqrmfre(dbginf*, uint64_t address, int32_t*) {
  debugengine::fuzzing::debuggee.mapped.erase(address);
  return kTgtOk;
}

// The runtime answering in place: the answer bytes over the start of the
// block named by the procedure's one parameter word.
int32_t dbqrprog(dbginf*, uint32_t, proginf* program, int32_t*) {
  auto& d = debugengine::fuzzing::debuggee;
  ++d.procedure_runs;
  if (program->prmtsize < sizeof(uint64_t)) return kTgtOk;
  auto block = d.mapped.find(program->prmtptr[0]);
  if (block == d.mapped.end() || d.answer.empty()) return kTgtOk;
  std::memcpy(block->second.data(), d.answer.data(), std::min(d.answer.size(), block->second.size()));
  return kTgtOk;
}

}  // extern "C"
