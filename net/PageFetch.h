#pragma once
// One HTTP GET of one address, answered by one body that goes to the caller piece by piece: the
// one door through which the download engine (net/Download.h) reaches the network. No status is
// checked here: whatever body arrives is the answer, and the result says how the transfer went
// and why it failed. Synchronous, thread-safe and bounded in time (connect time-out, a stall
// limit, a floor on the rate) and in size, by the limits in force (Limits() in net/ServiceHosts.h).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "net/StopSignal.h"
#include "text/Text.h"

// How a transfer ended.
enum class FetchStatus {
  Complete,        // the body arrived whole (whatever the HTTP status)
  RefusedAddress,  // empty, not http(s) or not an address at all: no request made
  HostNotFound,    // the host name does not resolve
  ConnectFailed,   // refused, reset or timed out before any answer
  Cut,             // the answer ended before its declared length, or the connection broke
  Stalled,         // no byte for the stall limit
  TooLarge,        // more than the size limit
  Declined,        // the caller did not want the body (FetchStream::begin said no)
  SinkFailed,      // the caller could not take a piece of the body (FetchStream::write said no)
  Stopped,         // the job was stopped: the transfer did not start or was aborted
};

struct FetchResult {
  bool complete = false;  // status == Complete
  FetchStatus status = FetchStatus::RefusedAddress;
  std::string reason;                // UTF-8, for messages; empty when complete
  int httpStatus = 0;                // of the final answer, 0 when none came
  long long received = 0;            // body bytes received
  long long expected = -1;           // the declared length, -1 when none was declared
  long long retryAfterSeconds = -1;  // the answer's Retry-After in seconds, -1 when none
};

// A transfer whose body goes to the caller piece by piece instead of into memory.
struct FetchStream {
  // Called once before the first piece (or at the end, for an empty body) with the final
  // answer's status and declared length (-1 when none). False: the body is not wanted.
  std::function<bool(int httpStatus, long long declared)> begin;
  // Every piece of the body in order. False ends the transfer (SinkFailed).
  std::function<bool(std::string_view piece)> write;
  bool http10 = true;          // HTTP/1.0 as files are asked for; 1.1 as pages are
  long long maxBodyBytes = 0;  // 0: Limits().maxBodyBytes
  // The job's stop: the transfer is aborted within a second of it.
  const StopSignal* stop = nullptr;
};
FetchResult FetchStreamed(const Text& address, const FetchStream& stream);

// Every transfer reuses a connection its thread left open to the same host, as browsers do;
// this closes them all (at once where idle, the others when their transfer ends).
void CloseIdleConnections();

// The address as it goes into the request line: every byte that cannot stand there (below 21
// hex, and 7F) becomes %XX; everything else, GBK bytes and '%' included, is kept.
Text RequestAddress(const Text& address);
// Whether the address would be requested at all (absolute, http or https).
bool IsRequestableAddress(const Text& address);
