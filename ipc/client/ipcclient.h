// The inter-application communication client (libipcclient.so): COBOL
// programs open TCP connections to a communication server, send and receive
// messages through logical destinations (LDs) and close the connections.
//
// Every entry runs and waits on the calling thread; a connection handle is
// valid only on the thread that opened it. Each entry fills the caller's
// COBCI_RESULT (error class, detail) and returns 0 when the class is 0, -1
// otherwise. The classes and details are the ones below; classes 1 to 8
// come from the server.
#pragma once

#include <stdint.h>

#define IPCCLIENT_API extern "C" __attribute__((visibility("default")))

struct COBCI_RESULT {
  int32_t error_class;
  int32_t detail;
};

// The parameter block of a send (COBCI_WRITE) and a receive (COBCI_READ).
struct COBCI_PARAM {
  int32_t length;            // send: message length; receive: buffer length (0 to 32,000)
  int32_t priority;          // send: priority, 0 or more; receive: length received (out)
  int32_t wait_kind;         // send: 0 NOWAIT, 1 WAIT, 2 NOWAIT EXECUTE; receive: 0 no wait, 1 wait
  int32_t wait_time;         // milliseconds, 0 to 999,999,999; set to 0 for the kinds that do not wait
  int32_t reserved[4];
};
static_assert(sizeof(COBCI_PARAM) == 32);

// Error classes and the fixed details (class * 256 + a small code).
#define COBCI_CLASS_CONVERSION 9        // detail: the converter's result or the system error
#define COBCI_CLASS_ALREADY_OPEN 10
#define COBCI_CLASS_ARGUMENT 11
#define COBCI_CLASS_DEFINITION 12
#define COBCI_CLASS_SOCKET 13           // detail: the socket layer's error (10035, 10061, ...)
#define COBCI_CLASS_MEMORY 14
#define COBCI_CLASS_CLIENT 15

#define COBCI_ALREADY_OPEN 2561         // the server name is open on this thread already
#define COBCI_NO_LD_NAME 2833           // LD name missing or blank
#define COBCI_BAD_WAIT_KIND 2834
#define COBCI_BAD_LENGTH 2835           // message or buffer length outside 0 to 32,000
#define COBCI_BAD_PRIORITY 2836
#define COBCI_BAD_WAIT_TIME 2837        // outside 0 to 999,999,999 for a waiting call
#define COBCI_NO_SERVER_NAME 2838
#define COBCI_NO_CONNECTION 2839        // no context, no connection, or not this thread's handle
#define COBCI_NO_DEFINITION_FILE 3105   // @ZEV_CIINF missing, blank or a drive or backslash form
#define COBCI_NOT_DEFINED 3106          // host, service or LD not in the definition file, or no address
#define COBCI_NO_MEMORY 3633
#define COBCI_SERVER_DISCONNECTED 3842
#define COBCI_SOCKETS_UNUSABLE 3843
#define COBCI_CLIENT_TERMINATED 3844    // the thread's wait ended by its quit message (code 0)
#define COBCI_NO_CONVERTER 3845         // charsetlib or one of its entries missing
#define COBCI_CODE_SYSTEM_REFUSED 3846  // @ZEV_CI_CODETYPE or the program's code system not supported
#define COBCI_REPLY_LENGTH 4082         // a reply of the wrong length
#define COBCI_NO_WINDOW 4083            // the client window cannot be made
#define COBCI_INTERNAL 4095             // a notification for another socket, or a quit with a code

// Connects the calling thread to the server whose name (15 bytes,
// blank-filled) the definition file @ZEV_CIINF defines; *handle receives
// the connection handle.
IPCCLIENT_API int32_t COBCI_OPEN(COBCI_RESULT* result, const char* server_name, int32_t* handle);
// Sends `param->length` bytes of `data` to the LD (8 bytes) and waits for
// the server's answer.
IPCCLIENT_API int32_t COBCI_WRITE(COBCI_RESULT* result, const int32_t* handle, const char* ld_name,
                                  COBCI_PARAM* param, const void* data);
// Receives one message of the LD into `buffer` (at most `param->length`
// bytes); `param->priority` receives the length received, 0 on failure.
IPCCLIENT_API int32_t COBCI_READ(COBCI_RESULT* result, const int32_t* handle, const char* ld_name,
                                 COBCI_PARAM* param, void* buffer);
// Ends the connection once the server has answered (its class decides the result).
IPCCLIENT_API int32_t COBCI_CLOSE(COBCI_RESULT* result, const int32_t* handle);
// The procedure of every client window: message 1024 carries socket
// notifications (first: the socket; second: event | error << 16), WM_CLOSE
// closes the thread's connections and posts the quit message.
IPCCLIENT_API intptr_t WndProcRcv(void* window, uint32_t message, uintptr_t first, intptr_t second);
// The presentation-file entries: `cell` holds the address of the file's
// control area (a PSCA). They answer -2 when they refuse the area (its error
// code says why: 10 the area, 22 the kind code, 23 the wait time, 24 the
// priority), else the result of COBCI_OPEN, COBCI_CLOSE, COBCI_READ or
// COBCI_WRITE, whose outcome they write into the program's status record.
struct PSCA;
IPCCLIENT_API int32_t COBCI_PSOPEN(PSCA** cell);
IPCCLIENT_API int32_t COBCI_PSCLOSE(PSCA** cell);
IPCCLIENT_API int32_t COBCI_PSREAD(PSCA** cell);
IPCCLIENT_API int32_t COBCI_PSWRITE(PSCA** cell);
// Code 1 (the runtime core at the end of a run unit): releases the calling
// thread's context and its connections, answers 0; any other code -1.
IPCCLIENT_API int32_t COBCI_ADPT(int32_t code);
