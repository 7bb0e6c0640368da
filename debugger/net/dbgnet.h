// dbgnet: the network layer of remote debugging. Requests and replies travel
// over TCP as framed packets between a client (a debugger front end, or the
// fault hook of a failing program) and a serving side (the remote debugging
// server and its worker).
//
// Frame, all integers in the sender's byte order (packets/frame_format.h):
//   0 u32 mode word | 4 u32 request code | 8 u16 version word |
//   10 u8 byte-order code | 11 u8 0 | 12 u32 body length n | 16 body | 16+n "@@"
//
// Every entry returns a 16-bit result, 0 on success; -1 is a failure with no
// finer code and -2 a lack of memory. Packets are numbered per thread (a
// thread uses its own packets unless Common_SearchThread fixed one key for
// all); sockets are descriptors. Failed system calls are recorded in one
// process-wide error record that GetERRInfo reads.
//
// Limits beside "@ZEV_REMOTEDEBUG_BUFFERSIZE" (most bytes per send or
// receive call, 1 to 65536, default 8192), read from the environment at the
// layer's initialization:
//   "@ZEV_REMOTEDEBUG_MAXFRAME"  most body bytes a received frame may carry
//                                (default 67108864, 64 MiB); a larger one is
//                                refused with 3 and its connection closed.
//   "@ZEV_REMOTEDEBUG_FRAMETIME" milliseconds within which the rest of a
//                                frame must arrive once its first byte has
//                                (default 60000); else 2, connection closed.
//                                Time between frames is not limited.
#pragma once

#include <cstdint>

#define DBGNET_EXPORT extern "C" __attribute__((visibility("default")))

// ---- results ----
enum : int16_t {
  kNetOk = 0,
  kNetFailed = -1,
  kNetNoMemory = -2,
  // packets
  kNetBadArgument = 1,  // bad argument or not enough data
  kNetNoPacket = 30,    // no such packet, or a packet step failed
  // transport
  kNetPeerClosed = 1,     // Socket_Receive: the peer closed before a frame
  kNetTransferFailed = 2, // send or receive failed; the connection is closed
  kNetFrameRefused = 3,   // version bits 0x0E00, trailer not "@@", body above the limit
  kNetModeDiffers = 4,    // the peer's mode word differs
  kNetNoHost = 16,        // host missing, ending in "]:", not resolvable
  kNetNoNetwork = 17,     // port outside 1024-65535, no usable family, address or network
  // management
  kMgmtConnectFailed = 32,
  kMgmtPeerClosed = 33,
  kMgmtTransferFailed = 34,
  kMgmtFrameRefused = 48,
  kMgmtModeDiffers = 49,
  kMgmtStartFailed = 64,      // handle copy or process creation failed
  kMgmtStartedEnded = 65,     // the started process ended at once
  kMgmtBadDirectory = 66,     // the directory cannot be used
};

// ---- management request codes ----
enum : uint32_t {
  kFirstManagementRequest = 1280,
  kRequestPlatform = 1281,     // u16 platform, u16 byte order -> u16 0, u16 platform, u16 byte order
  kRequestCodeType = 1282,     // u16 code type -> u16 code type
  kRequestStartWorker = 1283,  // u32 L1, command line (L1 bytes, NUL), [u32 L2, directory] -> u16 status
  kRequestToolInfo = 1284,     // u8 root key index, subkey with NUL -> u16 status [u32, name, u32, command]
};

// Version word bits.
enum : uint16_t {
  kVersionCheckBits = 0x0E00,   // set on either side: frames are refused (3)
  kVersionNoEndWait = 0x0001,   // Manage_RemoteCall skips its end wait
  kVersionWorkerPort = 0x1000,  // a client without a port uses 59999, else 59998
};

// The listening sockets of a server, one per local address the port was bound on.
struct server_socket_set {
  uint32_t* sockets;
  uint16_t count;
};

// Handler of requests below 1280: reads the request from request_packet
// (seek 0), writes the reply body into reply_packet (empty on entry).
typedef int16_t (*remote_request_handler)(uint32_t request_code, uint32_t request_packet, uint32_t reply_packet);

// ---- packets ----
// Room for `capacity` body bytes (4000 when 0); number: last of the thread + 1, or 1. 0; -2; -1 not initialized.
DBGNET_EXPORT int16_t Packet_Create(uint32_t capacity, uint32_t reserved, uint32_t* number);
DBGNET_EXPORT int16_t Packet_Destroy(uint32_t number);                 // 0; 30; -1 no thread entry
DBGNET_EXPORT int16_t Packet_Map(uint32_t number, uint8_t** body);     // body until the packet grows; 0; 30
DBGNET_EXPORT int16_t Packet_Unmap(uint32_t number);                   // 0; 30
DBGNET_EXPORT int16_t Packet_Recycle(uint32_t number);                 // size and seek 0; 0; 30
// Copies at seek, growing by steps of 4000; 0; 1 null data; 30; -2 (nothing written).
DBGNET_EXPORT int16_t Packet_Write(uint32_t number, uint32_t length, const void* data);
// 0; 1 fewer bytes remain or null data (nothing copied); 30.
DBGNET_EXPORT int16_t Packet_Read(uint32_t number, uint32_t length, void* data);
DBGNET_EXPORT int16_t Packet_GetSeek(uint32_t number, uint32_t* seek);
DBGNET_EXPORT int16_t Packet_GetSize(uint32_t number, uint32_t* size);
DBGNET_EXPORT int16_t Packet_GetBufferSize(uint32_t number, uint32_t* capacity);
// whence 0 seek = n (n <= capacity), 1 back n (n <= seek), 2 forward n
// (seek + n <= size), 3 size -= n (n < size); a refused move still gives 0.
// 1 other whence; 30.
DBGNET_EXPORT int16_t Packet_SetSeek(uint32_t number, uint16_t whence, uint32_t n);
// Packet_Read of `width` bytes, reversed when the packet's frame came from
// the other byte order. 0; 1 read failed.
DBGNET_EXPORT int16_t Manage_Read(uint32_t number, uint32_t width, void* value);

// ---- layer state ----
// The last recorded failure; pointers into the calling thread's own copy,
// valid until its next GetERRInfo. Each output but code may be null. 0; 1 not initialized.
DBGNET_EXPORT int16_t GetERRInfo(uint32_t* code, char** call_name, char** function_name, char** text);
// fixed non-zero: every thread uses thread_id as its table key. The key now in force.
DBGNET_EXPORT uint32_t Common_SearchThread(uint8_t fixed, uint32_t thread_id);

// ---- initialization and environment ----
// Once per process. 0 (also when initialized); 1; -2 no memory or no exit clean-up.
DBGNET_EXPORT int16_t Socket_Init(uint32_t mode_word, uint16_t version_word);
// platform 0, OS class (5 unless the platform presents another system), byte order 0. 0.
DBGNET_EXPORT int16_t Manage_GetPlatformInfo(uint16_t* platform, uint16_t* os_class, uint16_t* byte_order);
// This side's code type: 2 when the ANSI code page is 932, else 3.
DBGNET_EXPORT uint16_t Manage_GetLocale();
// which 0 this side, 1 the peer of the last environment exchange. 0; 1.
DBGNET_EXPORT int16_t Socket_GetPlatform(uint8_t which, uint16_t* value);
DBGNET_EXPORT int16_t Socket_GetByteOrder(uint8_t which, uint16_t* value);
DBGNET_EXPORT int16_t Socket_GetCodeType(uint8_t which, uint16_t* value);

// ---- socket records and names ----
// kind 1 connected (its peer text kept), 0 listening or handed over. 0; 1; -2.
DBGNET_EXPORT int16_t Socket_SetSocketHandleInfo(uint8_t kind, uint32_t socket, char** peer_text);
DBGNET_EXPORT int16_t Manage_SetSocketHandleInfo(uint8_t kind, uint32_t socket);
// The first socket registered by the calling thread. 0; 1 none; -1.
DBGNET_EXPORT int16_t Socket_GetSocketHandle(uint32_t* socket);
// The peer's numeric address in the calling thread's own buffer. 0; 1.
DBGNET_EXPORT int16_t Socket_GetPeerName(uint32_t socket, uint32_t* length, char** text);
// This machine's IPv4 address text, or its host name; text holds 1025 bytes. 0; 1.
DBGNET_EXPORT int16_t Socket_GetHostIPAddress(char* text);

// ---- clients, servers, connections ----
// 0; 16; 17; 2 connection failed; results of Socket_SetSocketHandleInfo.
DBGNET_EXPORT int16_t Socket_OpenClient(const char* host, uint16_t port, uint32_t* socket);
// Listens on every local address. 0; 16; 1 none listens; -2.
DBGNET_EXPORT int16_t Socket_OpenServer(uint16_t port, server_socket_set** set);
DBGNET_EXPORT int16_t Manage_OpenServer(uint16_t port, server_socket_set** set);  // any failure 1
// The first port that opens of 50000-65535, then 1024-50000. 0; 1.
DBGNET_EXPORT int16_t Socket_GetPort(uint16_t* port, server_socket_set** set);
DBGNET_EXPORT int16_t Socket_WaitConnect(uint32_t listening_socket, uint32_t* socket);  // 0; 1; -2
DBGNET_EXPORT int16_t Manage_WaitConnect(server_socket_set* set, uint32_t* socket);     // 0; 1; -2

// ---- frames ----
// 0; 2 (the connection is shut down and closed); 30.
DBGNET_EXPORT int16_t Socket_Send(uint32_t socket, uint32_t packet, uint32_t request_code);
// 0; 1 peer closed before a frame and 2 failed (both: connection closed);
// 3 frame refused and 4 mode differs (connection open and in step, except
// for a body above the limit, whose connection is closed); 30; -2; -1.
DBGNET_EXPORT int16_t Socket_Receive(uint32_t socket, uint32_t packet, uint32_t* request_code);
DBGNET_EXPORT int16_t Socket_Talk(uint32_t socket, uint32_t request_code, uint32_t request_packet,
                                  uint32_t reply_packet);

// ---- closing ----
DBGNET_EXPORT int16_t Socket_Shutdown(uint32_t socket, uint16_t how);  // 0; 2 how above 2; 1
// Closes and forgets the socket, whichever thread registered it. 0; 1; -1.
DBGNET_EXPORT int16_t Socket_Close(uint32_t socket);
DBGNET_EXPORT int16_t Socket_ServerShutdown(server_socket_set* set, uint16_t how);
DBGNET_EXPORT int16_t Socket_ServerClose(server_socket_set* set);
DBGNET_EXPORT int16_t Socket_ServerFree(server_socket_set* set);

// ---- connection management ----
DBGNET_EXPORT int16_t Manage_Init(uint32_t mode_word, uint16_t version_word);  // 0; 1; -2; -1
// Connects to "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6
// address and exchanges the environment. 0; 17; 16; 32; 1; 33; 34; 48; 49; -2; -1.
DBGNET_EXPORT int16_t Manage_InitClientIn(uint32_t mode_word, uint16_t version_word, const char* host_address,
                                          uint32_t* socket, uint16_t* peer_platform, uint16_t* peer_code_type);
DBGNET_EXPORT int16_t Manage_InitAttachedClientIn(uint32_t mode_word, uint16_t version_word, uint32_t socket,
                                                  uint16_t* peer_platform, uint16_t* peer_code_type,
                                                  char** peer_text);
// Requests 1281 and 1282. 0; 33; 34; 48; 49; 1 reply unreadable; 30; -2; -1.
DBGNET_EXPORT int16_t Manage_GetRemoteEnv(uint32_t socket, uint16_t* peer_platform, uint16_t* peer_code_type);
// proceed 0 closes the connection. Else request 1283: 0; 33; 34; 48; 64; 65; 66; -1.
DBGNET_EXPORT int16_t Manage_CreateServerIn(uint32_t socket, uint16_t proceed, const char* command_line,
                                            const char* directory);
DBGNET_EXPORT remote_request_handler Manage_Regfunc(remote_request_handler handler);
// Serves requests until the peer leaves or a 1283 was answered.
// 0 after 1283; 33; 34; 48; 1; the handler's or send's result; -2; -1.
DBGNET_EXPORT int16_t Manage_RemoteCall(void* context, uint32_t socket);

// ---- hosts a server admits ----
// The ALLOW and DENY lists of a server. An entry "ALL" sets its list's flag
// and stays an entry.
struct host_list {
  uint8_t allow_all;
  uint32_t allow_count;
  char** allow;
  uint8_t deny_all;
  uint32_t deny_count;
  char** deny;
};

// Entry kinds of Socket_CheckHost.
enum : uint8_t {
  kHostIPv4 = 0,          // a.b.c.d: address1, text1
  kHostName = 1,          // a name the resolver knows: text1
  kHostIPv4Range = 2,     // a.b.c.d-e.f.g.h: address1/text1, address2/text2
  kHostIPv4Wildcard = 3,  // a.b.*.*, a.b.c.
  kHostIPv6 = 4,          // text1 (the resolver's numeric text)
  kHostIPv6Range = 5,     // x::1-x::9: text1, text2
  kHostIPv6Wildcard = 6,  // x:*::1
};

// Classifies a host list entry; text1 and text2 hold 1025 bytes each (may be
// null, as may the addresses). 1 with a kind; 0 neither an address form nor
// a known name.
DBGNET_EXPORT int16_t Socket_CheckHost(const char* entry, uint8_t* kind, uint32_t* address1, char* text1,
                                       uint32_t* address2, char* text2);
// Whether the peer of a connected socket may use the server. Only the peer's
// numeric address is matched (never its reverse name, which the peer's own
// name server gives); name entries are resolved forward. A peer on neither
// list is refused when the ALLOW list has entries, admitted otherwise.
// 0 with allowed set; 1 the peer's address cannot be read (allowed not written).
DBGNET_EXPORT int16_t Manage_SafetyHost(const char* peer_address, host_list* list, uint8_t* allowed);
DBGNET_EXPORT int16_t Manage_Safety(uint32_t socket, host_list* list, uint8_t* allowed);

// Listens on 127.0.0.1 and ::1 alone (a server without a host list). As
// Socket_OpenServer and Socket_GetPort.
DBGNET_EXPORT int16_t Socket_OpenLoopbackServer(uint16_t port, server_socket_set** set);
DBGNET_EXPORT int16_t Socket_GetLoopbackPort(uint16_t* port, server_socket_set** set);

// ---- worker start and tool commands ----
// Starts the process that takes over a connection: the command line
// template's first word must name the worker "dbgworker" (bare, or the one
// beside this library, which is what starts) or the program of a tool
// registered in the local machine's settings under a JustinTimeDebug or
// AttachTool "Client" key; the rest of the line gives its arguments, split
// at blanks (double quotes group), never through a shell. "%u" becomes the
// socket's number, which that child alone inherits. environment: a block of
// "name=value" texts ending with an empty one, or null for this process's.
// 0; 64 not allowed, over 1023 characters, or the start failed; 65 ended at
// once; 66 the directory cannot be used; -1.
DBGNET_EXPORT int16_t Manage_CreateProcess(void* context, uint32_t socket, const char* environment,
                                           const char* directory, const char* command_line_template);
// A registered tool's "Command" and "DisplayName" (new texts owned by the
// caller, null when empty). Only root 3 (the local machine) and subkeys under
// the tools' "Client" keys are read. 0; 1 no such key (index 0: outputs not
// written); 2 a value cannot be read; -2.
DBGNET_EXPORT int16_t Manage_GetToolInfo(uint8_t root_index, const char* subkey, char** command,
                                         char** display_name);
// Expands a tool command template's %1% to %6% into a new text in result.
// 0, also without a result (result left as it was); -1.
DBGNET_EXPORT int16_t Manage_Reorganize(uint16_t code_type, uint32_t number1, uint32_t number2, const char* text1,
                                        const char* text2, const char* text3, const char* template_text,
                                        char** result);
// The byte length (1 to 6) of the character that starts with first_byte.
DBGNET_EXPORT uint16_t ReadingByteCheck(uint16_t code_type, uint8_t first_byte);
