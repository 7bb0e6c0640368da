// Every numbered message the project's libraries issue through the message
// service: which library issues it and the most inserts its calls pass. The
// message service adds the process text and the program's location after
// the inserts, so the text of a message whose callers pass at most n
// inserts takes the places %1 .. %n+2 (and may take %11, the number); a
// call with fewer has the process text and location moved up, which still
// reads well. Each message here needs a text in the message library of
// every installed language; the language tests hold the libraries to this
// table.
#pragma once

#include <cstdint>
#include <span>

namespace runcore {

struct IssuedMessage {
  const char* issuer;  // the library's target name
  uint16_t number;
  uint8_t inserts;
};

inline constexpr IssuedMessage kIssuedMessages[] = {
    // ---- runtime core: process, options, program entry, messages, storage, debugger, dates, locks ----
    {"runcore", 2, 1},
    {"runcore", 4, 0},
    {"runcore", 7, 1},
    {"runcore", 9, 1},
    {"runcore", 10, 1},
    {"runcore", 12, 1},
    {"runcore", 24, 0},
    {"runcore", 31, 0},
    {"runcore", 32, 1},
    {"runcore", 34, 1},
    {"runcore", 35, 1},
    {"runcore", 36, 2},
    {"runcore", 60, 2},
    {"runcore", 61, 1},
    {"runcore", 70, 4},
    {"runcore", 71, 3},  // the memory-check record that follows is not an insert
    {"runcore", 78, 1},
    {"runcore", 80, 2},
    {"runcore", 81, 1},
    {"runcore", 82, 3},
    {"runcore", 85, 1},
    {"runcore", 86, 2},
    {"runcore", 89, 2},  // an event-log entry of four strings: these two, the process text and an empty one
    {"runcore", 97, 0},
    {"runcore", 99, 1},
    {"runcore", 106, 0},
    {"runcore", 107, 0},
    {"runcore", 193, 0},
    {"runcore", 195, 0},
    {"runcore", 198, 0},
    {"runcore", 204, 4},
    {"runcore", 253, 0},
    {"runcore", 254, 4},
    {"runcore", 350, 0},
    {"runcore", 376, 1},
    {"runcore", 392, 0},
    {"runcore", 410, 0},
    {"runcore", 931, 2},  // passes none; the count of the other issuers, whose text it shares
    // ---- end of runtime core: process, options, program entry, messages, storage, debugger, dates, locks ----

    // ---- runtime core: CALL, objects, EXTERNAL items, files, console ----
    {"runcore", 1, 2},
    {"runcore", 15, 2},
    {"runcore", 16, 2},
    {"runcore", 18, 2},
    {"runcore", 19, 3},
    {"runcore", 20, 1},
    {"runcore", 21, 0},
    {"runcore", 22, 4},
    {"runcore", 26, 2},
    {"runcore", 92, 2},
    {"runcore", 93, 2},  // the setup window passes one, its title
    {"runcore", 101, 2},
    {"runcore", 102, 1},
    {"runcore", 103, 3},
    {"runcore", 104, 1},
    {"runcore", 105, 2},
    {"runcore", 200, 1},
    {"runcore", 201, 0},
    {"runcore", 202, 1},  // in mode 2 the output area follows it
    {"runcore", 209, 2},
    {"runcore", 221, 2},
    {"runcore", 222, 1},
    {"runcore", 223, 0},
    {"runcore", 224, 2},
    {"runcore", 225, 4},
    {"runcore", 301, 4},
    {"runcore", 302, 3},  // a misuse report adds the detail
    {"runcore", 310, 4},
    {"runcore", 311, 3},
    {"runcore", 313, 3},
    {"runcore", 315, 4},
    {"runcore", 320, 4},
    {"runcore", 321, 2},
    {"runcore", 322, 3},
    {"runcore", 323, 3},
    {"runcore", 324, 3},
    {"runcore", 325, 3},
    {"runcore", 326, 3},
    {"runcore", 327, 4},
    {"runcore", 328, 2},
    {"runcore", 330, 4},
    {"runcore", 331, 2},
    {"runcore", 340, 2},
    {"runcore", 341, 2},
    {"runcore", 342, 2},
    {"runcore", 362, 3},  // a close at the end of a run passes two
    {"runcore", 364, 3},
    {"runcore", 391, 3},
    // ---- end of runtime core: CALL, objects, EXTERNAL items, files, console ----

    // ---- nucleus, entries and checks ----
    {"intrinsics", 86, 2},
    {"classlibgate", 101, 2},
    {"classlibgate", 102, 1},
    {"runchecks", 105, 2},
    {"intrinsics", 208, 0},
    {"classlibgate", 221, 2},
    {"objverify", 222, 1},
    {"datamanip", 260, 3},
    {"datamanip", 261, 1},
    {"datamanip", 262, 1},
    {"datamanip", 263, 1},
    {"dbgate", 370, 0},
    {"dbgate", 372, 2},
    {"netdbbridge", 393, 1},
    {"netdbbridge", 394, 2},
    {"netdbbridge", 395, 2},
    {"netdbbridge", 396, 1},
    {"runchecks", 702, 0},
    {"runchecks", 703, 0},
    {"runchecks", 704, 0},
    {"runchecks", 705, 1},
    {"runchecks", 724, 2},
    {"runchecks", 725, 2},
    {"runchecks", 726, 2},
    {"runchecks", 727, 2},
    {"runchecks", 810, 6},
    {"runchecks", 811, 4},
    {"runchecks", 812, 4},
    {"runchecks", 820, 5},
    {"runchecks", 821, 4},
    {"runchecks", 822, 5},
    {"runchecks", 828, 4},
    {"runchecks", 829, 4},
    {"intrinsics", 901, 1},
    {"intrinsics", 902, 1},
    {"intrinsics", 903, 1},
    {"intrinsics", 904, 1},
    {"intrinsics", 905, 0},
    {"classlibgate", 931, 2},
    {"classlibgate", 932, 5},
    {"classlibgate", 935, 1},
    {"objverify", 937, 1},
    {"dbgate", 9999, 0},
    // ---- end of nucleus, entries and checks ----

    // ---- file drivers, file manager and sort ----
    {"recdrivers", 302, 2},
    {"handlerdrivers", 302, 2},
    {"isamdrivers", 302, 2},
    {"btreedriver", 302, 2},
    {"pipedriver", 302, 2},
    {"recdrivers", 331, 2},
    {"recdrivers", 400, 1},
    {"handlerdrivers", 400, 1},
    {"isamdrivers", 400, 1},
    {"btreedriver", 400, 1},
    {"pipedriver", 400, 1},
    {"sortstatements", 600, 1},
    {"sortstatements", 601, 2},
    {"sortstatements", 608, 1},
    {"sortstatements", 609, 1},
    {"sortstatements", 612, 1},
    {"sortstatements", 613, 3},
    {"sortstatements", 614, 1},
    {"sortstatements", 615, 2},
    {"sortstatements", 616, 0},
    // ---- end of file drivers, file manager and sort ----

    // ---- embedded SQL and objects ----
    {"embsql", 86, 2},
    {"embsql", 370, 0},
    {"embsql", 371, 1},
    {"embsql", 374, 0},
    {"embsql", 375, 1},
    {"automation", 101, 2},
    {"automation", 102, 1},
    {"automation", 221, 2},
    {"automation", 930, 6},
    {"automation", 931, 2},
    {"automation", 932, 5},
    {"automation", 933, 5},
    {"automation", 934, 2},
    {"automation", 936, 1},
    // ---- end of embedded SQL and objects ----

    // ---- print files and forms ----
    {"spooldriver", 340, 2},
    {"spooldriver", 360, 1},
    {"spooldriver", 363, 1},
    {"spooldriver", 364, 3},
    {"printgdi", 365, 1},
    // ---- end of print files and forms ----

    // ---- setup tools ----
    // ---- end of setup tools ----

    // ---- fault hook ----
    {"faulthook", 771, 1},
    {"faulthook", 772, 3},
    {"faulthook", 773, 0},
    {"faulthook", 774, 2},
    {"faulthook", 775, 1},
    {"faulthook", 776, 4},
    // ---- end of fault hook ----

    // ---- debugger engine: debug information files (sent to the front end) ----
    {"debugengine", 1608, 1},
    {"debugengine", 1609, 1},
    {"debugengine", 1690, 1},
    {"debugengine", 1691, 1},
    {"debugengine", 1693, 1},
    {"debugengine", 1694, 1},
    {"debugengine", 1695, 1},
    {"debugengine", 1696, 1},
    {"debugengine", 1698, 1},
    {"debugengine", 1699, 2},
    {"debugengine", 4004, 0},
    {"debugengine", 4020, 0},
    {"debugengine", 4091, 1},
    // the subcommand operands (2, 4, 9, 71, 80 and 85 are the runtime's numbers too)
    {"debugengine", 65, 3},
    {"debugengine", 272, 1},
    {"debugengine", 273, 1},
    {"debugengine", 288, 2},
    {"debugengine", 289, 2},
    {"debugengine", 3728, 1},
    {"debugengine", 3729, 0},
    {"debugengine", 3744, 0},
    {"debugengine", 3808, 2},
    {"debugengine", 3812, 1},
    {"debugengine", 3824, 0},
    {"debugengine", 3840, 0},
    {"debugengine", 3888, 1},
    {"debugengine", 3889, 0},
    {"debugengine", 4881, 0},
    {"debugengine", 4882, 2},
    // the keyword operands (7, 97, 193, 209 and 225 are the runtime's numbers too)
    {"debugengine", 3, 1},
    {"debugengine", 5, 2},
    {"debugengine", 6, 1},
    {"debugengine", 8, 1},
    {"debugengine", 11, 0},
    {"debugengine", 96, 2},
    {"debugengine", 98, 2},
    {"debugengine", 113, 2},
    {"debugengine", 129, 2},
    {"debugengine", 145, 2},
    {"debugengine", 161, 2},
    {"debugengine", 177, 2},
    {"debugengine", 192, 2},
    {"debugengine", 210, 2},
    // the location operands (10, 16, 18, 20 and 260 are the runtime's numbers too)
    {"debugengine", 17, 1},
    {"debugengine", 241, 2},
    {"debugengine", 257, 3},
    {"debugengine", 4099, 1},
    {"debugengine", 4103, 1},
    // the expression scanner (32 and 35 are the runtime's numbers too)
    {"debugengine", 48, 1},
    {"debugengine", 63, 2},
    {"debugengine", 3904, 0},
    {"debugengine", 4370, 0},
    {"debugengine", 4371, 1},
    {"debugengine", 4379, 1},
    {"debugengine", 4864, 1},
    {"debugengine", 4897, 0},
    {"debugengine", 4898, 0},
    {"debugengine", 4928, 1},
    {"debugengine", 4945, 0},
    {"debugengine", 4961, 0},
    {"debugengine", 4962, 0},
    {"debugengine", 5056, 1},
    {"debugengine", 5057, 0},
    {"debugengine", 53248, 0},
    {"debugengine", 53249, 0},
    {"debugengine", 53250, 0},
    {"debugengine", 53251, 0},
    {"debugengine", 53253, 0},
    {"debugengine", 53254, 1},
    {"debugengine", 53255, 0},
    {"debugengine", 53256, 0},
    {"debugengine", 53257, 0},
    {"debugengine", 53259, 0},
    {"debugengine", 53260, 1},
    {"debugengine", 53261, 0},
    {"debugengine", 53262, 1},
    {"debugengine", 53263, 1},
    {"debugengine", 53264, 0},
    {"debugengine", 53265, 1},
    {"debugengine", 53266, 2},
    {"debugengine", 53267, 0},
    {"debugengine", 53268, 0},
    {"debugengine", 53269, 0},
    {"debugengine", 53270, 0},
    // the expression parser
    {"debugengine", 51, 0},
    {"debugengine", 52, 0},
    {"debugengine", 54, 1},
    {"debugengine", 55, 1},
    {"debugengine", 56, 1},
    {"debugengine", 58, 1},
    {"debugengine", 4353, 2},
    {"debugengine", 4359, 1},
    {"debugengine", 4361, 0},
    {"debugengine", 4362, 1},
    {"debugengine", 4367, 2},
    {"debugengine", 4368, 0},
    {"debugengine", 4372, 1},
    {"debugengine", 4373, 1},
    {"debugengine", 4374, 1},
    {"debugengine", 4376, 1},
    {"debugengine", 4377, 1},
    {"debugengine", 4378, 1},
    {"debugengine", 4385, 1},
    {"debugengine", 4391, 0},
    {"debugengine", 4392, 0},
    {"debugengine", 4395, 0},
    {"debugengine", 4608, 1},
    {"debugengine", 5040, 2},
    // the value moves
    {"debugengine", 4617, 0},
    {"debugengine", 4623, 0},
    // the point limits
    {"debugengine", 4054, 1},
    {"debugengine", 4086, 1},
    // the scope lists of name resolution (99 is the runtime's number too)
    {"debugengine", 100, 1},
    // ---- end of debugger engine ----
};

inline constexpr std::span<const IssuedMessage> issued_messages() { return kIssuedMessages; }

}  // namespace runcore
