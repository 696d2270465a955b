#include "blog/EpubWriter.h"

#include <zip.h>

#include <cstring>
#include <memory>
#include <optional>

#include "blog/Epub.h"
#include "platform/Gbk.h"

namespace {

// A file of the account folder as a libzip source: its size from the file system, its bytes read
// through the file layer when libzip opens the source and let go when it closes it.
struct FileSource {
  Text path;
  long long size = 0;
  std::optional<Bytes> bytes;
  std::size_t offset = 0;
  zip_error_t error;
};

zip_int64_t ReadFileSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
  auto* source = static_cast<FileSource*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      source->bytes = files::ReadFile(source->path);
      source->offset = 0;
      if (!source->bytes || static_cast<long long>(source->bytes->size()) != source->size) {
        zip_error_set(&source->error, ZIP_ER_READ, 0);
        source->bytes.reset();
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      if (!source->bytes) return -1;
      const std::size_t n = std::min<std::size_t>(length, source->bytes->size() - source->offset);
      std::memcpy(data, source->bytes->data() + source->offset, n);
      source->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: source->bytes.reset(); return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = static_cast<zip_uint64_t>(source->size);
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&source->error);
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

files::WriteResult Failed(std::string reason) { return {false, std::move(reason)}; }

std::string ErrorOf(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

files::WriteResult WriteEpubContainer(const Text& target, const std::vector<EpubEntry>& entries,
                                      long long modified) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFreer> memory(
      zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!memory) return Failed(ErrorOf(&error));
  std::unique_ptr<zip_t, ArchiveCloser> archive(
      zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error));
  if (!archive) return Failed(ErrorOf(&error));
  // The archive now uses the buffer; it must outlive the archive's close.
  zip_source_keep(memory.get());

  auto add = [&](const std::string& name, zip_source_t* source, bool compress) -> bool {
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(archive.get(), at, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                    0) == 0 &&
           zip_file_set_mtime(archive.get(), at, static_cast<time_t>(modified), 0) == 0;
  };

  if (!add("mimetype",
           zip_source_buffer(archive.get(), kEpubMimetype.data(), kEpubMimetype.size(), 0), false))
    return Failed(zip_strerror(archive.get()));
  for (const EpubEntry& entry : entries) {
    zip_source_t* source = nullptr;
    if (entry.file.empty()) {
      source = zip_source_buffer(archive.get(), entry.content.data(), entry.content.size(), 0);
    } else {
      const auto facts = files::FactsOf(entry.file);
      if (!facts) return Failed("无法读取 " + ToUtf8(entry.file));
      auto* state = new FileSource{entry.file, facts->size, std::nullopt, 0, {}};
      zip_error_init(&state->error);
      source = zip_source_function(archive.get(), ReadFileSource, state);
      if (!source) {
        zip_error_fini(&state->error);
        delete state;
      }
    }
    if (!add(entry.name, source, entry.compress)) return Failed(zip_strerror(archive.get()));
  }
  // Closing writes the whole zip into the buffer.
  if (zip_close(archive.get()) != 0) return Failed(zip_strerror(archive.get()));
  archive.release();

  Bytes zipped;
  zip_stat_t st;
  if (zip_source_stat(memory.get(), &st) != 0 || zip_source_open(memory.get()) != 0)
    return Failed(ErrorOf(zip_source_error(memory.get())));
  zipped.resize(static_cast<std::size_t>(st.size));
  std::size_t done = 0;
  while (done < zipped.size()) {
    const zip_int64_t n = zip_source_read(memory.get(), zipped.data() + done, zipped.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  zip_source_close(memory.get());
  if (done != zipped.size()) return Failed(ErrorOf(zip_source_error(memory.get())));
  return files::WriteFileChecked(target, zipped);
}
