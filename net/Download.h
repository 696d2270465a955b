#pragma once
// The download engine's core: one request of one address, its body streamed into a temporary file
// beside its target and renamed into place only when the whole body has arrived (or, for a page,
// kept in memory), with a few retries of network-level failures and of "too many requests".
// Every request of the program (listings, pages, pictures, photos, the nickname, video streams)
// comes through here. Thread-safe; knows nothing of the windows. The engine that runs many of
// these at once for the program's whole run is net/Engine.h.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/DownloadTally.h"
#include "net/HostGate.h"
#include "net/StopSignal.h"
#include "platform/FileSystem.h"
#include "text/Text.h"

enum class DownloadStatus {
  Saved,           // the whole body is in place at savedPath
  Fetched,         // a page: the whole answer is in body (whatever its status below 400)
  AlreadyThere,    // keepExisting and a file already lay at the target: nothing was fetched
  RefusedAddress,  // empty, not http(s), or not an address at all: no request made
  RefusedPath,     // no target (a name that would leave its folder, or not GBK): no request made
  ConnectFailed,   // host not found, connection refused or reset before any answer
  Empty,           // the answer had no body: nothing is kept
  HttpError,       // the server answered with a status of 400 or above (see httpStatus); a page
                   // keeps the error page in body
  Throttled,       // 429 or 503 on every try: the service keeps refusing for now
  Cut,             // the connection ended before the declared length (received of expected)
  Stalled,         // no byte for the stall limit
  TooLarge,        // more than the size limit
  WriteFailed,     // the file could not be written (reason holds the system's words)
  Stopped,         // the job was stopped before the request or during it: nothing was kept
};

struct DownloadOutcome {
  DownloadStatus status = DownloadStatus::RefusedAddress;
  std::string reason;  // UTF-8, for messages: "HTTP 404", "传输中断（收到 100 / 2000 字节）" ...
  int httpStatus = 0;       // of the last answer, 0 when none came
  long long received = 0;   // body bytes of the last try
  long long expected = -1;  // its declared length, -1 when none was declared
  int attempts = 0;         // requests made (0 for AlreadyThere and the refusals)
  Text savedPath;           // where the file lies (Saved and AlreadyThere)
  std::string head;         // the first bytes of the saved body (up to 16)
  std::string sha256;       // of the saved body (Saved), hashed as it arrived; received is its size
  Bytes body;               // a page's answer (keepInMemory)

  bool Ok() const {
    return status == DownloadStatus::Saved || status == DownloadStatus::AlreadyThere ||
           status == DownloadStatus::Fetched;
  }

  // What a job tells of an item it never asked for: refused before any request (reason UTF-8),
  // or kept because its whole file already lies at path.
  static DownloadOutcome Refused(std::string reason) {
    DownloadOutcome outcome;
    outcome.status = DownloadStatus::RefusedPath;
    outcome.reason = std::move(reason);
    return outcome;
  }
  static DownloadOutcome Kept(Text path) {
    DownloadOutcome outcome;
    outcome.status = DownloadStatus::AlreadyThere;
    outcome.savedPath = std::move(path);
    return outcome;
  }
};

// Where a whole body was put, or why it could not be.
struct Placement {
  files::WriteResult result;
  Text path;  // where the file lies now
};

// A whole body in its temporary file, handed over to be put in place later.
struct FinishedBody {
  std::unique_ptr<files::FileReplacement> file;  // the temporary lies beside the request's target
  std::string head;                              // its first bytes (up to 16)
  std::string sha256;
  long long size = 0;
};

struct DownloadRequest {
  Text address;  // used as built; bytes that cannot stand in a request line are escaped
  // A page: the answer is kept in memory (outcome.body) whatever its status, as FetchPageText
  // takes it; no target, nothing written.
  bool keepInMemory = false;
  // The request line's version: HTTP/1.0 as FetchBytes asks for files, 1.1 as FetchPageText
  // asks for pages.
  bool http10 = true;
  Text target;  // GBK path with backslashes; the temporary file lies beside it
  // Optional: the final path from the body's first bytes (up to 16; a GIF or a JPEG name), in
  // the same folder as target. Empty result: the file is not kept (WriteFailed).
  std::function<Text(std::string_view head)> chooseTarget;
  // Optional: puts the whole body in place instead of the rename to chooseTarget's path or
  // target (the account's catalogue enters each file in the same step). Called on the worker with
  // the file (its temporary lies beside target), the body's first bytes (up to 16), its SHA-256
  // and size.
  std::function<Placement(files::FileReplacement& file, std::string_view head,
                          const std::string& sha256, long long size)>
      place;
  // Optional, before place: takes the whole body over and puts it in place on a thread of its
  // own, calling `placed` once it lies there (or could not be put there). The worker goes on to
  // its next request at once: flushing the bytes to the disk and entering the file never hold up
  // the network. The request's outcome comes with `placed`.
  std::function<void(FinishedBody body, std::function<void(Placement)> placed)> placeLater;
  // A file already lying at target (a whole one: the engine only ever puts whole files in place)
  // is kept and not fetched again.
  bool keepExisting = false;
  // The largest body taken (TooLarge beyond it); 0: the limit in force (Limits().maxBodyBytes).
  long long maxBytes = 0;
};

struct NetLimits;

// How long a 429 or 503 answer holds its host back: its Retry-After in seconds (-1 when it gave
// none, then limits.throttleWait), capped at limits.maxThrottleWait.
std::chrono::milliseconds ThrottleWait(long long retryAfterSeconds, const NetLimits& limits);

// A page request as FetchPageText makes it: the answer in memory, HTTP/1.1.
DownloadRequest PageRequest(const Text& address);
// A page request as FetchBytes makes it (the nickname): the answer in memory, HTTP/1.0.
DownloadRequest BytesRequest(const Text& address);

class HostGate;

// Carries out one request, blocking the calling thread (an engine worker), trying as hard as the
// limits in force say (Limits() in net/ServiceHosts.h). With a gate, every try first waits for
// the address's host to be let through (see HostGate) and tells it how the try went. With a stop,
// no try starts after it, a try under way is aborted and its temporary file removed.
DownloadOutcome DownloadFile(const DownloadRequest& request, HostGate* gate = nullptr,
                             const StopSignal* stop = nullptr);
// The same, without waiting for a body that placeLater puts in place: `finished` gets the outcome,
// on the worker or, with placeLater, on the thread that placed the file.
void StartDownload(const DownloadRequest& request, HostGate* gate, const StopSignal* stop,
                   std::function<void(DownloadOutcome)> finished);

// The text of a page's answer, as FetchPageText gives it: the body up to its first zero byte;
// the empty text when no whole answer came.
Text PageTextOf(const DownloadOutcome& outcome);
// Why a page's answer is not sound (UTF-8, for messages): the request's failure, an error status
// ("HTTP 404"), or a zero byte that cut the text short. Empty when sound.
std::string PageFailure(const DownloadOutcome& outcome);
