// The kernel server of remote debugging (libdbgrelay.so): the one export
// that the worker registers with the network layer's serving loop, the
// request and call-back codes, and the kernel server's own error codes.
//
// A request stands for one call of a debugger engine entry; the kernel
// server decodes its arguments from the request body, calls the entry in
// this process and encodes the return code and the results into the reply.
#pragma once

#include <cstdint>

#define DBGRELAY_EXPORT extern "C" __attribute__((visibility("default")))

namespace dbgrelay {

// The dispatch table's slots; 23 and 59-61 are empty.
inline constexpr uint32_t kRequestSlots = 62;
enum : uint32_t {
  kRequestAttach = 0,
  kRequestStart = 1,
  kRequestBreakpoint = 2,
  kRequestContinue = 6,
  kRequestRun = 7,
  kRequestQuit = 22,
  kRequestThreadList = 27,
  kRequestFirstQuery = 30,
  kRequestTranslationUnits = 31,
  kRequestProgramStructure = 33,
  kRequestOperandInfo = 42,
  kRequestLastQuery = 56,
  kRequestUtilityEntry1 = 57,
  kRequestUtilityEntry3 = 58,
};

// Requests the kernel server sends the client while an entry runs.
enum : uint32_t {
  kCallbackInterrupt = 62,
  kCallbackMessage = 63,
  kCallbackFileLocation = 64,
};

// Relay status words at the start of every reply.
inline constexpr uint16_t kRelayCalled = 0;
inline constexpr uint16_t kRelayError = 0xFFFF;

// The kernel server's own failures: the top bit and an even decimal number.
inline constexpr int32_t relay_code(uint32_t number) { return static_cast<int32_t>(0x80000000u | number); }
inline constexpr uint32_t kUnmappedBase = 42000;  // + 2 x request code
inline constexpr uint32_t kCallbackNoSocket = 42400;
inline constexpr uint32_t kCallbackSendFailed = 42402;
inline constexpr uint32_t kCallbackReceiveFailed = 42404;
inline constexpr uint32_t kInterruptNoPackets = 42410;
inline constexpr uint32_t kInterruptUnmapped = 42412;
inline constexpr uint32_t kMessageNoPackets = 42420;
inline constexpr uint32_t kLocationNoPackets = 42430;
inline constexpr uint32_t kLocationUnmapped = 42432;
inline constexpr uint32_t kAttachSetup = 42440;
inline constexpr uint32_t kStartSetup = 42450;

// Handler results besides 0 and 0xFFFF: the serving loop's network results.
inline constexpr uint16_t kNetworkNoMemory = 0xFFFE;
inline constexpr uint16_t kNetworkPeerClosed = 33;
inline constexpr uint16_t kNetworkTransferFailed = 34;
inline constexpr uint16_t kNetworkFrameRefused = 48;

}  // namespace dbgrelay

// Serves one request of the serving loop: `request_packet` holds its body
// (read position 0), the reply body goes into `reply_packet`. 0 the reply is
// complete (an error reply included); 0xFFFF an unknown code or empty slot
// (nothing written), or not even the error reply could be written; 0xFFFE,
// 33, 34 or 48 after a connection failure. Its type is the serving loop's
// handler type (Manage_Regfunc); the result is read as 16 unsigned bits.
DBGRELAY_EXPORT int16_t KernelServerMain(uint32_t request_code, uint32_t request_packet, uint32_t reply_packet);
