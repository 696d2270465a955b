#pragma once
// The EPUB's container: a zip (libzip) whose first entry is the file "mimetype", stored without
// compression and without extra fields, as readers find the format by its first bytes. The zip is
// made in memory and written through the file layer, so a failed build leaves no half book and an
// earlier book of the name stays until the new one is whole. Files that go into the book as they
// are (pictures) are read one at a time while the zip is made.

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "text/Text.h"

struct EpubEntry {
  std::string name;  // inside the book, "/" between the parts (ASCII)
  Bytes content;     // the entry's bytes, unless `file` is given
  Text file;         // GBK path of a file whose bytes go in instead, read when the zip is made
  bool compress = true;
};

// mimetype first, then the entries in order, every entry dated `modified` (seconds since 1970,
// UTC). The reason of a failure is UTF-8.
files::WriteResult WriteEpubContainer(const Text& target, const std::vector<EpubEntry>& entries,
                                      long long modified);
