/*
 * Writes the EPUB zip with libzip. WriteEpubContainer opens the target with create-and-truncate,
 * adds the stored mimetype entry, then adds each EpubEntry in order from one of three sources, and
 * closes the archive. An entry with `make` goes in through a callback source, ReadMadeSource,
 * whose MadeSource state holds the maker and the promised size: the bytes are made on open and let
 * go on close. An entry with `file` goes through a libzip file source, and any other entry through
 * a buffer source over its `content`. Until the close succeeds, a unique_ptr owns the archive and
 * discards it on every early return.
 */
#include "blog/EpubWriter.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "blog/Epub.h"
#include "platform/Gbk.h"

namespace {

// An entry made only when libzip reads it: its bytes exist between its source's open and close.
struct MadeSource {
  // Called at each ZIP_SOURCE_OPEN; what it returns must be exactly `size` bytes.
  std::function<Bytes()> make;
  // Reported by STAT before any open, so libzip knows the length without making the bytes.
  long long size = 0;
  // Present only between a successful open and the close; READ fails while it is empty.
  std::optional<Bytes> bytes;
  std::size_t offset = 0;
  // Initialised by the code that creates the state and finalised on FREE; ERROR hands it to
  // libzip.
  zip_error_t error;
};

// The libzip source callback: `state` is a MadeSource, `cmd` picks the operation, and the result
// is 0 or a byte count on success and -1 on failure.
zip_int64_t ReadMadeSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
  auto* source = static_cast<MadeSource*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Made anew at each open, so the entry's bytes live only while libzip reads this entry.
      source->bytes = source->make();
      source->offset = 0;
      // Example: a page measured at 5000 bytes that now converts to 4990 fails here, so the write
      // fails instead of storing a length other than the one STAT reported.
      if (static_cast<long long>(source->bytes->size()) != source->size) {
        // What it was made from changed since its size was taken.
        zip_error_set(&source->error, ZIP_ER_CHANGED, 0);
        source->bytes.reset();
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      if (!source->bytes) return -1;
      // Never reads past the end: at offset 4096 of 5000 bytes with length 8192, n is 904, and a
      // read at the end returns 0, which ends the entry.
      const std::size_t n = std::min<std::size_t>(length, source->bytes->size() - source->offset);
      std::memcpy(data, source->bytes->data() + source->offset, n);
      source->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: source->bytes.reset(); return 0;
    case ZIP_SOURCE_STAT: {
      // Only the size is reported; every other field stays unset as zip_stat_init left it.
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = static_cast<zip_uint64_t>(source->size);
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&source->error);
      // Once zip_source_function has succeeded, libzip owns the state and frees it through this
      // command.
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // Advertises just the commands handled above; any other command reaches the default case.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// The archive's deleter: zip_discard closes the archive without writing it.
struct ArchiveDiscarder {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

files::WriteResult Failed(std::string reason) { return {false, std::move(reason)}; }

std::string ErrorOf(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

files::WriteResult WriteEpubContainer(const Text& target, const std::vector<EpubEntry>& entries,
                                      long long modified) {
  // libzip takes a native path, so a target that cannot become one fails before anything is
  // opened.
  const auto native = files::NativePath(target);
  if (!native) return Failed("路径不是 GBK 文字");
  // A folder of that name is no book to replace.
  if (files::IsFolder(target)) return Failed(files::SystemErrorText(EISDIR));
  zip_error_t error;
  zip_error_init(&error);
  int code = 0;
  std::unique_ptr<zip_t, ArchiveDiscarder> archive(
      zip_open(native->c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    zip_error_init_with_code(&error, code);
    const std::string why = ErrorOf(&error);
    zip_error_fini(&error);
    return Failed(why);
  }

  // Adds `source` as `name`, then sets its compression and date. A null source fails; when
  // zip_file_add fails, the archive has not taken the source, so it is freed here.
  auto add = [&](const std::string& name, zip_source_t* source, bool compress) -> bool {
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    // Every entry gets the same `modified` time; the second call runs only if the first succeeds.
    return zip_set_file_compression(archive.get(), at, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                    0) == 0 &&
           zip_file_set_mtime(archive.get(), at, static_cast<time_t>(modified), 0) == 0;
  };

  // Added first and stored, so the zip begins with the mimetype; its bytes come from a static
  // string that outlives the archive.
  if (!add("mimetype",
           zip_source_buffer(archive.get(), kEpubMimetype.data(), kEpubMimetype.size(), 0), false))
    return Failed(zip_strerror(archive.get()));
  for (const EpubEntry& entry : entries) {
    zip_source_t* source = nullptr;
    if (entry.make) {
      // Heap state: on success libzip frees it through ZIP_SOURCE_FREE; on failure it is freed
      // here, and add() turns the null source into a failure.
      auto* state = new MadeSource{entry.make, entry.size, std::nullopt, 0, {}};
      zip_error_init(&state->error);
      source = zip_source_function(archive.get(), ReadMadeSource, state);
      if (!source) {
        zip_error_fini(&state->error);
        delete state;
      }
    } else if (!entry.file.empty()) {
      // Read by libzip in pieces as the zip is written.
      const auto file = files::NativePath(entry.file);
      // The file is checked first, so a missing picture fails with its own name.
      if (!file || !files::FactsOf(entry.file)) return Failed("无法读取 " + ToUtf8(entry.file));
      source = zip_source_file_create(file->c_str(), 0, -1, &error);
      if (!source) return Failed("无法读取 " + ToUtf8(entry.file) + "：" + ErrorOf(&error));
    } else {
      // A buffer source with freep 0 refers to `content` without copying, so the entries must stay
      // alive until zip_close.
      source = zip_source_buffer(archive.get(), entry.content.data(), entry.content.size(), 0);
    }
    if (!add(entry.name, source, entry.compress)) return Failed(zip_strerror(archive.get()));
  }
  // Closing writes the zip into a temporary file beside the target and renames it into place.
  if (zip_close(archive.get()) != 0) return Failed(zip_strerror(archive.get()));
  // After a successful zip_close the handle is already freed; releasing it keeps the deleter from
  // discarding it again.
  archive.release();
  return {true, std::string()};
}
