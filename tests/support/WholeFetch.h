#pragma once
// A whole answer fetched through net/PageFetch.h's streamed fetch, kept in memory, for the tests of
// the fetch itself: the body as the download engine takes a page or a file.

#include <string_view>
#include <utility>

#include "net/PageFetch.h"
#include "text/Text.h"

// The whole body through the streamed fetch, as the download engine takes a page or a file.
struct Fetched : FetchResult {
  Bytes body;
};
inline Fetched FetchWhole(const Text& address, bool http10 = true) {
  Fetched fetched;
  FetchStream stream;
  stream.http10 = http10;
  stream.begin = [](int, long long) { return true; };
  stream.write = [&fetched](std::string_view piece) {
    fetched.body.append(piece);
    return true;
  };
  static_cast<FetchResult&>(fetched) = FetchStreamed(address, stream);
  return fetched;
}
// The answer as a page's text: up to its first zero byte; the empty text when it failed.
inline Text PageText(const Text& address) {
  const Fetched fetched = FetchWhole(address, false);
  return fetched.complete ? TextFromBytes(fetched.body) : Text();
}
// Every byte of the answer; no bytes when it failed.
inline Bytes BodyBytes(const Text& address) {
  Fetched fetched = FetchWhole(address);
  return fetched.complete ? std::move(fetched.body) : Bytes();
}
