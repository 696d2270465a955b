#pragma once
// The EPUB's container: a zip (libzip) whose first entry is the file "mimetype", stored without
// compression and without extra fields, as readers find the format by its first bytes. libzip
// writes the zip straight into a temporary file beside the book and renames it into place when it
// is whole, so a failed build leaves no half book and an earlier book of the name stays until the
// new one is whole. Nothing of the book is held whole in memory: files that go in as they are
// (pictures) are read by libzip's file sources as the zip is written, and an entry may be made
// only when its turn comes and let go right after (the pages).

#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "text/Text.h"

struct EpubEntry {
  std::string name;  // inside the book, "/" between the parts (ASCII)
  Bytes content;     // the entry's bytes, unless `file` or `make` is given
  Text file;         // GBK path of a file whose bytes go in instead, read when the zip is written
  bool compress = true;
  // The entry's bytes, made when the zip is written; they must be `size` bytes long.
  std::function<Bytes()> make;
  long long size = 0;
};

// mimetype first, then the entries in order, every entry dated `modified` (seconds since 1970,
// UTC). The reason of a failure is UTF-8.
files::WriteResult WriteEpubContainer(const Text& target, const std::vector<EpubEntry>& entries,
                                      long long modified);
