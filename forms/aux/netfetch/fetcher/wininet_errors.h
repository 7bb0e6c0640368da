// The error numbers the library reports in m_dwLastError: those of the
// original system's internet functions, so that callers' tables keep
// working. libcurl's results map to them in one table.
#pragma once

#include <cstdint>

#include <curl/curl.h>

namespace netfetch {

inline constexpr uint32_t kErrorInternetTimeout = 12002;
inline constexpr uint32_t kErrorInternetExtendedError = 12003;
inline constexpr uint32_t kErrorInternetInternalError = 12004;
inline constexpr uint32_t kErrorInternetInvalidUrl = 12005;
inline constexpr uint32_t kErrorInternetUnrecognizedScheme = 12006;
inline constexpr uint32_t kErrorInternetNameNotResolved = 12007;
inline constexpr uint32_t kErrorInternetIncorrectPassword = 12014;
inline constexpr uint32_t kErrorInternetOperationCancelled = 12017;
inline constexpr uint32_t kErrorInternetCannotConnect = 12029;
inline constexpr uint32_t kErrorInternetConnectionAborted = 12030;
inline constexpr uint32_t kErrorInternetConnectionReset = 12031;
inline constexpr uint32_t kErrorInternetSecCertDateInvalid = 12037;
inline constexpr uint32_t kErrorInternetSecCertCnInvalid = 12038;
inline constexpr uint32_t kErrorInternetClientAuthCertNeeded = 12044;
inline constexpr uint32_t kErrorInternetInvalidCa = 12045;
inline constexpr uint32_t kErrorHttpHeaderNotFound = 12150;
inline constexpr uint32_t kErrorHttpInvalidServerResponse = 12152;
inline constexpr uint32_t kErrorInternetSecurityChannelError = 12157;

// The number for a libcurl result (0 for CURLE_OK).
uint32_t wininet_error(CURLcode code);

// Errors after which the request is sent again (a reset connection, a reply
// that could not be read).
bool retried_on_send(uint32_t error);
// Errors the original put to the user in a certificate dialog (certificate
// dates, names and authorities, redirections between HTTP and HTTPS, a
// client certificate).
bool certificate_error(uint32_t error);

}  // namespace netfetch
