// The path layer: whatever a name from the network holds, a path that SafeJoin gives stays below
// its folder once it is a native path, and the conversion never fails in another way.
#include <filesystem>

#include "FuzzInput.h"
#include "platform/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 2);
  const Text relative = AsText(parts[0]);
  const Text folder = parts[1].empty() ? Text("/tmp/qz-fuzz\\dl12345") : AsText(parts[1]);

  files::NativePath(relative);
  const auto base = files::NativePath(folder);
  const auto joined = files::SafeJoin(folder, relative);
  if (!joined || !base) return 0;
  const auto native = files::NativePath(*joined);
  FUZZ_CHECK(native.has_value());
  // Below the folder: the folder's own parts, then at least one more, none of them "." or "..".
  const std::filesystem::path rel = native->lexically_relative(*base);
  FUZZ_CHECK(!rel.empty());
  for (const auto& part : rel) FUZZ_CHECK(part != ".." && part != "." && !part.empty());
  FUZZ_CHECK((*base / rel).lexically_normal() == native->lexically_normal());
  return 0;
}
