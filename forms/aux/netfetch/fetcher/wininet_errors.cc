/*
 * Turns libcurl results into the 12000-range error numbers by a linear search through one constant
 * table, then sorts those numbers into classes that steer the HTTP fetch. The two predicates take
 * the mapped number, not the CURLcode, so a result has to pass through the table first. Changing a
 * row can therefore also change whether a request is sent again or ends as a certificate refusal.
 */
#include "forms/aux/netfetch/fetcher/wininet_errors.h"

#include "platform/os/errors/windows_error.h"

namespace netfetch {

namespace {

struct ErrorMapping {
  CURLcode code;
  uint32_t error;
};

// Several codes share a number, so the mapping cannot be reversed: a send and a receive error both
// become 12031.
constexpr ErrorMapping kMappings[] = {
    {CURLE_OK, 0},
    {CURLE_UNSUPPORTED_PROTOCOL, kErrorInternetUnrecognizedScheme},
    {CURLE_URL_MALFORMAT, kErrorInternetInvalidUrl},
    {CURLE_COULDNT_RESOLVE_PROXY, kErrorInternetNameNotResolved},
    {CURLE_COULDNT_RESOLVE_HOST, kErrorInternetNameNotResolved},
    {CURLE_COULDNT_CONNECT, kErrorInternetCannotConnect},
    {CURLE_WEIRD_SERVER_REPLY, kErrorHttpInvalidServerResponse},
    {CURLE_GOT_NOTHING, kErrorHttpInvalidServerResponse},
    {CURLE_REMOTE_ACCESS_DENIED, kErrorInternetExtendedError},
    {CURLE_FTP_ACCEPT_FAILED, kErrorInternetExtendedError},
    {CURLE_FTP_WEIRD_PASS_REPLY, kErrorInternetIncorrectPassword},
    {CURLE_FTP_ACCEPT_TIMEOUT, kErrorInternetTimeout},
    {CURLE_FTP_WEIRD_PASV_REPLY, kErrorInternetExtendedError},
    {CURLE_FTP_WEIRD_227_FORMAT, kErrorInternetExtendedError},
    {CURLE_FTP_CANT_GET_HOST, kErrorInternetExtendedError},
    {CURLE_FTP_COULDNT_SET_TYPE, kErrorInternetExtendedError},
    {CURLE_FTP_COULDNT_RETR_FILE, kErrorInternetExtendedError},
    {CURLE_FTP_PORT_FAILED, kErrorInternetExtendedError},
    {CURLE_REMOTE_FILE_NOT_FOUND, kErrorInternetExtendedError},
    {CURLE_LOGIN_DENIED, kErrorInternetIncorrectPassword},
    {CURLE_PARTIAL_FILE, kErrorInternetConnectionAborted},
    {CURLE_WRITE_ERROR, kErrorInternetOperationCancelled},
    {CURLE_ABORTED_BY_CALLBACK, kErrorInternetOperationCancelled},
    {CURLE_OUT_OF_MEMORY, platform::os::kErrorNotEnoughMemory},
    {CURLE_OPERATION_TIMEDOUT, kErrorInternetTimeout},
    {CURLE_SEND_ERROR, kErrorInternetConnectionReset},
    {CURLE_RECV_ERROR, kErrorInternetConnectionReset},
    {CURLE_SSL_CONNECT_ERROR, kErrorInternetSecurityChannelError},
    {CURLE_PEER_FAILED_VERIFICATION, kErrorInternetInvalidCa},
    {CURLE_SSL_CERTPROBLEM, kErrorInternetClientAuthCertNeeded},
    {CURLE_SSL_CACERT_BADFILE, kErrorInternetSecurityChannelError},
};

}  // namespace

uint32_t wininet_error(CURLcode code) {
  for (const ErrorMapping& mapping : kMappings) {
    if (mapping.code == code) return mapping.error;
  }
  // A code without a row still counts as a failure; only CURLE_OK gives 0.
  return kErrorInternetInternalError;
}

// An empty reply (CURLE_GOT_NOTHING) becomes 12152 and so qualifies too. No count is kept here;
// the sending loop must limit its retries.
bool retried_on_send(uint32_t error) {
  return error == kErrorInternetConnectionReset || error == kErrorHttpInvalidServerResponse;
}

// The table itself yields only 12044 and 12045 from these ranges. A failed handshake becomes
// 12157, which lies outside them.
bool certificate_error(uint32_t error) {
  return (error >= 12037 && error <= 12040) || (error >= 12043 && error <= 12045);
}

}  // namespace netfetch
