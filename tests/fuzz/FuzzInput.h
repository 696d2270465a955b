#pragma once
// Splits one fuzz input into several texts: the parts are separated by the byte 0xFF 0x00 pair
// sequence "\xFF\x01", which no GBK text holds, so the fuzzer can still reach every byte value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> SplitFuzzInput(const std::uint8_t* data, std::size_t size,
                                               std::size_t parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> out;
  while (out.size() + 1 < parts) {
    const std::size_t at = rest.find("\xFF\x01");
    if (at == std::string_view::npos) break;
    out.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + 2);
  }
  out.emplace_back(rest);
  while (out.size() < parts) out.emplace_back();
  return out;
}

// A text as the program keeps it: everything before the first zero byte.
inline std::string AsText(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)
