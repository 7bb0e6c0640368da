// The subcommand codes the analysis dispatches on (the parser's keys and
// the codes of the subcommand lists).
#pragma once

#include <cstdint>

namespace debugengine {

enum subcommand_code : uint8_t {
  kCmdBrk = 1, kCmdDel = 2, kCmdCnt = 3, kCmdDcnt = 4, kCmdCont = 5, kCmdRunt = 6, kCmdLink = 7, kCmdSkip = 8,
  kCmdRrun = 9, kCmdFtr = 10, kCmdDftr = 11, kCmdDtr = 12, kCmdDdtr = 13, kCmdBktr = 14, kCmdList = 15,
  kCmdSet = 16, kCmdIf = 17, kCmdScop = 18, kCmdWher = 19, kCmdStat = 20, kCmdQuit = 21, kCmdDchk = 22,
  kCmdDdck = 23, kCmdCals = 24, kCmdThl = 26, kCmdCth = 27, kCmdAltt = 28,
};

// Picks the message of a subcommand among BRK, DEL, CNT and DCNT.
inline uint16_t by_point_command(uint8_t code, uint16_t brk, uint16_t del, uint16_t cnt, uint16_t dcnt) {
  switch (code) {
    case kCmdBrk: return brk;
    case kCmdDel: return del;
    case kCmdCnt: return cnt;
    default: return dcnt;
  }
}

}  // namespace debugengine
