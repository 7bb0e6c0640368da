// The session cookie: its value is the letter encoding of four words, a
// random word, the scrambled pair (client address, session key) and a
// second random word, so that a client can present it but not forge it; its
// name carries the server's host address and port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace websub {

inline constexpr size_t kSessionCookieValueLength = 32;
inline constexpr size_t kSessionCookieNameLength = 24;

// A byte as two letters of the session alphabet (low four bits first), and back.
void WBSUB_LETTER_ENCODE(const uint8_t* bytes, size_t count, char* letters);
// False when a letter is not of the alphabet.
bool WBSUB_LETTER_DECODE(const char* letters, size_t count, uint8_t* bytes);

// The keyed scramble of a pair of words, and its inverse.
void WBSUB_SESSION_SCRAMBLE(uint32_t a, uint32_t b, uint32_t k1, uint32_t k2, uint32_t* p, uint32_t* q);
void WBSUB_SESSION_UNSCRAMBLE(uint32_t p, uint32_t q, uint32_t k1, uint32_t k2, uint32_t* a, uint32_t* b);

// Words from the system's random source (getrandom); false when it fails.
bool random_words(uint32_t* words, size_t count);

// The 32 letters for `client_address` and `key` under the key words.
std::string WBSUB_MAKE_SESSION_ID(uint32_t client_address, uint32_t key, const uint32_t key_words[2]);
// The session key a cookie value names, or nothing when the value is not
// 32 letters of the alphabet.
std::optional<uint32_t> session_key_of(std::string_view value, const uint32_t key_words[2]);

// "COBOLSESSION" and twelve letters of the IPv4 address and the port.
std::string session_cookie_name(const uint8_t address[4], uint16_t port);

// REMOTE_ADDR as four bytes in the order written, read as a little-endian word.
uint32_t client_address_word(const std::string& dotted);

// Whether two texts are equal, in a time that does not depend on where they differ.
bool same_in_constant_time(std::string_view a, std::string_view b);

}  // namespace websub
