// Pieces that the access methods of the driver libraries loaded by name
// (the external handler's and the database ISAM one) run alike: message 400
// with its 48-character insert for a request that no driver may send, the
// hexadecimal text routine, and the ASSIGN value's name cutting.
#pragma once

#include <stdint.h>

#include "files/drivers/access_method_blocks.h"
#include "runtime/core/runcore.h"

namespace access_methods {

// Message 400 with the 48-character insert and the abnormal end 400; neither
// returns. The first form shows "SYS=NONE", the second the block's error
// code. A block is an ACB when the code's bits 0xF0 are at most 0x20, else
// an RPL. Code 1 (an undefined request) names no file and shows "REQ=".
[[noreturn]] void reportFatalBlockError(uint32_t code, PCB* pcb, const void* block);
[[noreturn]] void reportFatalBlockStatus(uint32_t code, PCB* pcb, const void* block);
// The insert of either form (48 characters and a NUL).
void fatal_insert(char text[49], bool status_form, const void* block, uint32_t code);
// Message 400 with a text of its own and the abnormal end 400.
[[noreturn]] void report_fatal_text(PCB* pcb, const char* insert);
// 2 x count upper-case digits of the value's bytes in storage order.
void writeHex(int count, const void* value, char* out);
// The 0-based position of the n-th comma outside double quotes, or -1.
int32_t findComma(const char* text, int32_t length, int32_t n);
// The name without its leading blanks, its trailing blanks when its double
// quotes are even in number, and every double quote; -1 when the text is
// empty or blank. At most kCleanNameLimit characters are looked at; the
// output holds kCleanNameLimit + 1 bytes.
inline constexpr int32_t kCleanNameLimit = 1025;
int32_t cleanName(const char* text, int32_t length, char* output, int32_t* output_length);

}  // namespace access_methods
