// A page of any bytes read for its visible text: the innerText is UTF-8, and the text the export
// writes has every line break as CR LF and no zero byte.
#include "FuzzInput.h"
#include "html/InnerText.h"

namespace {

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t length = b < 0x80                ? 1
                               : b >= 0xC2 && b < 0xE0 ? 2
                               : b >= 0xE0 && b < 0xF0 ? 3
                               : b >= 0xF0 && b < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  const std::string text = PageInnerText(AsText(page));
  FUZZ_CHECK(IsUtf8(text));
  const Text written = GbkTextOf(text);
  FUZZ_CHECK(written.find('\0') == Text::npos);
  for (std::size_t at = written.find('\n'); at != Text::npos; at = written.find('\n', at + 1))
    FUZZ_CHECK(at > 0 && written[at - 1] == '\r');
  return 0;
}
