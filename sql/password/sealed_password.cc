/*
 * Seals a password into printable text with the user's secret key and opens such text again. Both
 * directions share the layout of nonce, authentication tag and encrypted bytes, Base64-coded
 * behind a fixed prefix. Every failure gives an empty optional without telling the cause.
 */
#include "sql/password/sealed_password.h"

#include <sodium.h>

#include <vector>

#include "platform/os/settings/user_secret.h"

namespace embsql {
namespace {

constexpr std::string_view kPrefix = "$sb1$";
constexpr std::string_view kKeyName = "embsql-password";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// sodium_init gives 1 when the library is already initialised, so only a negative result is a
// failure. Opening passes false for `create`, as a newly made key could not open an existing text.
std::optional<std::string> key(bool create) {
  if (sodium_init() < 0) return std::nullopt;
  return platform::os::user_secret_key(kKeyName, crypto_secretbox_KEYBYTES, create);
}

// Wipes the bytes it holds when it goes.
struct WipedBytes {
  std::vector<unsigned char> bytes;
  explicit WipedBytes(size_t size) : bytes(size) {}
  ~WipedBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

}  // namespace

std::optional<std::string> seal_password(std::string_view password) {
  if (password.size() > kMaxPasswordBytes) return std::nullopt;
  auto secret = key(true);
  if (!secret) return std::nullopt;
  // An 8-byte password takes 24 + 16 + 8 = 48 bytes, which become 64 Base64 characters and 69 with
  // the prefix.
  WipedBytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  // Each sealing draws a new nonce, because a nonce must not be used twice with one key; the same
  // password therefore gives a different text each time.
  randombytes_buf(sealed.bytes.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.bytes.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                        sealed.bytes.data(), reinterpret_cast<const unsigned char*>(secret->data()));
  sodium_memzero(secret->data(), secret->size());
  std::string text(sodium_base64_encoded_len(sealed.bytes.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.bytes.data(), sealed.bytes.size(), kBase64);
  // The encoded length counts the ending NUL, which must not stay in the string.
  text.resize(text.size() - 1);
  return std::string(kPrefix) + text;
}

std::optional<std::string> open_password(std::string_view sealed) {
  if (!sealed.starts_with(kPrefix) || sealed.size() > kMaxSealedBytes) return std::nullopt;
  sealed.remove_prefix(kPrefix.size());
  if (sealed.empty()) return std::nullopt;
  // Decoded bytes are fewer than their Base64 characters, so the text's size is room enough.
  WipedBytes bytes(sealed.size());
  size_t length = 0;
  // With no end pointer given, trailing characters that are not Base64 make the decoding fail. The
  // minimum length is tested before the subtraction, which would wrap around on a shorter value.
  if (sodium_base642bin(bytes.bytes.data(), bytes.bytes.size(), sealed.data(), sealed.size(), nullptr, &length,
                        nullptr, kBase64) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES ||
      length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES > kMaxPasswordBytes) {
    return std::nullopt;
  }
  auto secret = key(false);
  if (!secret) return std::nullopt;
  std::string password(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified with the decryption, so a changed text or another key gives a nonzero
  // result, tested after the key is wiped.
  int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()),
                                          bytes.bytes.data() + crypto_secretbox_NONCEBYTES,
                                          length - crypto_secretbox_NONCEBYTES, bytes.bytes.data(),
                                          reinterpret_cast<const unsigned char*>(secret->data()));
  sodium_memzero(secret->data(), secret->size());
  if (opened != 0) return std::nullopt;
  return password;
}

}  // namespace embsql
