#pragma once
// SHA-256 of what the program saves: of a body as its pieces arrive, of bytes in memory, of a
// file on disk. Lower-case hex, as sha256sum writes it. OpenSSL's digest (the library libcurl
// already uses): several times faster than a portable one, which a download of gigabytes feels.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view piece);
  // The digest of everything added so far.
  std::string Hex() const;

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

std::string Sha256Hex(std::string_view bytes);

// Sets OpenSSL up for the process, once, without its clean-up at exit (libcurl uses it too, so
// this comes first). Qt's worker threads end on their own, detached: one may still be letting go
// of its connections and its OpenSSL state while the process ends, after that clean-up.
void InitialiseCrypto();

struct FileDigest {
  long long size = 0;
  std::string sha256;
};
// The size and SHA-256 of the file as it lies now; nothing when it cannot be read.
std::optional<FileDigest> DigestOfFile(const Text& path);
