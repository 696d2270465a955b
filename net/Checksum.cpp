#include "net/Checksum.h"

#include "platform/FileSystem.h"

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
    digest.size += static_cast<long long>(piece.size());
    return true;
  });
  if (!read) return std::nullopt;
  digest.sha256 = hash.Hex();
  return digest;
}
