#pragma once
// Where the web services are, and how hard the program may ask them: the hosts and the limits
// every request keeps. The real table names the real hosts; tests and the demo put one in force
// that points at the sample space on 127.0.0.1. No setting of the user changes them.

#include <chrono>
#include <cstddef>
#include <memory>

#include "net/ProgramWide.h"
#include "text/Text.h"

struct ServiceHosts {
  Text blog;       // scheme://host[:port] of the blog service
  Text albumList;  // album-list service
  Text photoList;  // photo-list service
  Text portrait;   // portrait-and-nickname service
  Text styleHost;  // host names the title-list request passes as query values
  Text imageHost;
  Text blogHost;
};

ServiceHosts RealServiceHosts();
// All services at one base address, e.g. "http://127.0.0.1:8123".
ServiceHosts LocalServiceHosts(const Text& base);

template <>
std::unique_ptr<ServiceHosts> MakeProgramWide<ServiceHosts>();
// The hosts in force: the real ones unless a scope put others in force.
inline ServiceHosts& Hosts() { return ProgramWide<ServiceHosts>(); }

// The limits of every request and how hard the download engine tries, in one table for every
// feature. A host name that does not resolve and every HTTP error status other than 429 and 503
// are not tried again: asking again would get the same answer.
struct NetLimits {
  // How many requests the program sends at once, pages, pictures and photos together: the service
  // limits anonymous visitors per address, and more parallel requests buy little against its
  // latency.
  int parallelRequests = 6;
  // Videos the player streams at once, on workers of their own: a video may take minutes, and the
  // listings' page fetches must not wait behind it.
  int parallelVideoStreams = 4;
  long connectTimeoutMs = 15000;
  long stallSeconds = 30;  // no byte for this long: give up
  // Less than this many bytes a second over lowSpeedSeconds: give up too. A server that sends a
  // byte now and then is never silent for the stall limit, yet its answer would never end.
  long lowSpeedBytesPerSecond = 1000;
  long lowSpeedSeconds = 60;
  std::size_t maxBodyBytes = 256u << 20;  // far above any page or photo
  // A listing's answer (summaries, title lists, album and photo lists, the pages the video
  // listing reads): a few MiB is far beyond any real one, and a listing holds several at once.
  std::size_t maxListingBytes = 4u << 20;
  int networkRetries = 3;                  // after a refused or reset connection, cut or stall
  std::chrono::milliseconds backoff{500};  // doubled after each network retry
  int throttleRetries = 4;                 // after 429 or 503
  std::chrono::milliseconds throttleWait{5000};  // when the answer gives no Retry-After
  std::chrono::milliseconds maxThrottleWait{60000};
};

template <>
std::unique_ptr<NetLimits> MakeProgramWide<NetLimits>();
// The limits in force. Every request copies them when it starts.
inline NetLimits& Limits() { return ProgramWide<NetLimits>(); }
