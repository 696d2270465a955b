/*
 * Computes SHA-256 through OpenSSL's EVP interface, fed in pieces. The result is given as
 * lowercase hex, for a byte string or for a whole file read piece by piece.
 */
#include "net/Checksum.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <mutex>

#include "platform/FileSystem.h"

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

void InitialiseCrypto() {
  static std::once_flag once;
  // OpenSSL is set up once per process, without its own exit-time cleanup.
  std::call_once(once, [] { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); });
}

// The comma expression runs the initialisation before the context is made.
Sha256::Sha256() : context_((InitialiseCrypto(), std::make_unique<Context>())) {
  EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::Add(std::string_view piece) {
  EVP_DigestUpdate(context_->md, piece.data(), piece.size());
}

std::string Sha256::Hex() const {
  // A copy finishes the digest, so more may still be added to this one.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  EVP_MD_CTX_copy_ex(copy, context_->md);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(copy, digest, &length);
  EVP_MD_CTX_free(copy);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte gives two hex digits, high nibble first, so a 32-byte SHA-256 digest gives 64
    // characters.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.Add(bytes);
  return hash.Hex();
}

std::optional<FileDigest> DigestOfFile(const Text& path) {
  Sha256 hash;
  FileDigest digest;
  const bool read = files::ReadPieces(path, [&](std::string_view piece) {
    hash.Add(piece);
    // The size is summed from the pieces hashed, so it matches exactly what the digest covers.
    digest.size += static_cast<long long>(piece.size());
    return true;
  });
  if (!read) return std::nullopt;
  digest.sha256 = hash.Hex();
  return digest;
}
