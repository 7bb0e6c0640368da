/*
 * Builds and reads the letter text of the session cookie. An identifier is made by scrambling the
 * client address and the session key, placing the pair between two random words and encoding the
 * 16 bytes as 32 letters; reading runs these steps backwards and yields just the key. No state is
 * kept here: the caller brings the key words, which must be the same for making and reading.
 */
#include "web/session/session_cookie.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "web/services/text_routines.h"

namespace websub {
namespace {

constexpr char kAlphabet[] = "BCDFGHJKLMNPQRST";

// strchr also finds the NUL that ends the alphabet, at index 16, so '\0' is ruled out explicitly.
int letter_value(char letter) {
  const char* found = std::strchr(kAlphabet, letter);
  return letter != '\0' && found != nullptr ? int(found - kAlphabet) : -1;
}

uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
uint32_t rotr(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

// Trades halves between the words: l 0x11112222 and r 0x33334444 become w0 0x22224444 and w1
// 0x11113333.
void mix(uint32_t l, uint32_t r, uint32_t* w0, uint32_t* w1) {
  *w0 = (r & 0xFFFFu) | (l << 16);
  *w1 = (r >> 16) | (l & 0xFFFF0000u);
}
void unmix(uint32_t w0, uint32_t w1, uint32_t* l, uint32_t* r) {
  *r = (w0 & 0xFFFFu) | (w1 << 16);
  *l = (w0 >> 16) | (w1 & 0xFFFF0000u);
}

// The rounds' rotations: the left word's to the left, the right word's to the right.
constexpr int kRounds[2][2] = {{7, 3}, {13, 9}};

void put_word(uint32_t word, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(word >> (8 * i));
}
uint32_t get_word(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

// Writes two letters a byte and no NUL: 0x2A becomes "ND" (10 is N, 2 is D).
void WBSUB_LETTER_ENCODE(const uint8_t* bytes, size_t count, char* letters) {
  for (size_t i = 0; i < count; ++i) {
    letters[2 * i] = kAlphabet[bytes[i] & 0x0F];
    letters[2 * i + 1] = kAlphabet[bytes[i] >> 4];
  }
}

bool WBSUB_LETTER_DECODE(const char* letters, size_t count, uint8_t* bytes) {
  for (size_t i = 0; i < count; ++i) {
    int low = letter_value(letters[2 * i]);
    int high = letter_value(letters[2 * i + 1]);
    if (low < 0 || high < 0) return false;
    bytes[i] = uint8_t(low | high << 4);
  }
  return true;
}

void WBSUB_SESSION_SCRAMBLE(uint32_t a, uint32_t b, uint32_t k1, uint32_t k2, uint32_t* p, uint32_t* q) {
  uint32_t w0, w1;
  mix(rotl(a, 5), rotr(b, 11), &w0, &w1);
  for (const auto& round : kRounds) mix(rotl(k1 ^ w0, round[0]), rotr(k2 ^ w1, round[1]), &w0, &w1);
  *p = k1 ^ w0;
  *q = k2 ^ w1;
}

void WBSUB_SESSION_UNSCRAMBLE(uint32_t p, uint32_t q, uint32_t k1, uint32_t k2, uint32_t* a, uint32_t* b) {
  uint32_t w0 = p ^ k1, w1 = q ^ k2, l, r;
  // The rounds are undone last to first, each by parting the halves, then turning back the
  // rotation, then removing the key. A change to the scramble needs its mirror here, or
  // identifiers no longer read back.
  for (int i = 1; i >= 0; --i) {
    unmix(w0, w1, &l, &r);
    w0 = rotr(l, kRounds[i][0]) ^ k1;
    w1 = rotl(r, kRounds[i][1]) ^ k2;
  }
  unmix(w0, w1, &l, &r);
  *a = rotr(l, 5);
  *b = rotl(r, 11);
}

bool random_words(uint32_t* words, size_t count) {
  auto* bytes = reinterpret_cast<char*>(words);
  size_t wanted = count * sizeof *words, got = 0;
  while (got < wanted) {
    // getrandom may fill just part of the buffer or be interrupted by a signal.
    ssize_t n = getrandom(bytes + got, wanted - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

std::string WBSUB_MAKE_SESSION_ID(uint32_t client_address, uint32_t key, const uint32_t key_words[2]) {
  uint32_t random[2];
  if (!random_words(random, 2)) return {};
  uint32_t p, q;
  WBSUB_SESSION_SCRAMBLE(client_address, key, key_words[0], key_words[1], &p, &q);
  uint8_t bytes[16];
  put_word(random[0], bytes);
  put_word(p, bytes + 4);
  put_word(q, bytes + 8);
  put_word(random[1], bytes + 12);
  std::string letters(kSessionCookieValueLength, ' ');
  WBSUB_LETTER_ENCODE(bytes, sizeof bytes, letters.data());
  return letters;
}

std::optional<uint32_t> session_key_of(std::string_view value, const uint32_t key_words[2]) {
  uint8_t bytes[16];
  // The length is tested first, because the decoder reads 32 letters whatever the text holds.
  if (value.size() != kSessionCookieValueLength || !WBSUB_LETTER_DECODE(value.data(), sizeof bytes, bytes)) {
    return std::nullopt;
  }
  uint32_t address, key;
  // The address and the random words are not checked here; the caller has to compare the whole
  // value.
  WBSUB_SESSION_UNSCRAMBLE(get_word(bytes + 4), get_word(bytes + 8), key_words[0], key_words[1], &address, &key);
  return key;
}

std::string session_cookie_name(const uint8_t address[4], uint16_t port) {
  // Port 8080 is 0x1F90: its low byte 0x90 comes first and gives the letters "BM".
  const uint8_t bytes[6] = {uint8_t(port & 0xFF), address[2], address[0], uint8_t(port >> 8), address[3], address[1]};
  std::string name = "COBOLSESSION" + std::string(12, ' ');
  WBSUB_LETTER_ENCODE(bytes, sizeof bytes, name.data() + 12);
  return name;
}

uint32_t client_address_word(const std::string& dotted) {
  uint32_t word = 0;
  size_t start = 0;
  for (int group = 0; group < 4 && start <= dotted.size(); ++group) {
    word |= uint32_t(uint8_t(WBSUB_LEADING_NUMBER(dotted.c_str() + start))) << (8 * group);
    size_t dot = dotted.find('.', start);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return word;
}

bool same_in_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // volatile keeps the compiler from leaving the loop at the first difference.
  volatile uint8_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference = difference | uint8_t(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace websub
