#pragma once
// SHA-256 of what the program saves: of a body as its pieces arrive, of bytes in memory, of a
// file on disk. Lower-case hex, as sha256sum writes it.

#include <QCryptographicHash>
#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

class Sha256 {
 public:
  Sha256() : hash_(QCryptographicHash::Sha256) {}
  void Add(std::string_view piece) { hash_.addData(QByteArrayView(piece.data(), piece.size())); }
  std::string Hex() const { return hash_.result().toHex().toStdString(); }

 private:
  QCryptographicHash hash_;
};

std::string Sha256Hex(std::string_view bytes);

struct FileDigest {
  long long size = 0;
  std::string sha256;
};
// The size and SHA-256 of the file as it lies now; nothing when it cannot be read.
std::optional<FileDigest> DigestOfFile(const Text& path);
