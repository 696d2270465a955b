/*
 * Carries out one request through FetchStreamed and turns each try's fetch status into a
 * DownloadOutcome. The body goes to memory for a page, or to a temporary file for anything else,
 * hashed as its pieces arrive. Attempt runs the retry loop. Each try first passes the host gate
 * and afterwards tells the gate how it went. Network failures are retried after a doubling
 * backoff, and 429 or 503 answers after the server's wait. StartDownload passes the outcome on at
 * once unless placeLater took the body. DownloadFile blocks until that callback has run.
 */
#include "net/Download.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "net/Checksum.h"
#include "net/PageFetch.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How many of the body's first bytes are kept in head for chooseTarget and place to look at.
constexpr std::size_t kHeadBytes = 16;

// An outcome for a request never made, so attempts stays 0.
DownloadOutcome Refused(DownloadStatus status, std::string reason) {
  DownloadOutcome out;
  out.status = status;
  out.reason = std::move(reason);
  return out;
}

// Both statuses are taken as the service asking to wait: begin declines such a body, and the loop
// retries after ThrottleWait.
bool IsThrottle(int httpStatus) { return httpStatus == 429 || httpStatus == 503; }

}  // namespace

// The seconds are clamped to 2^30 before the multiplication by 1000, so the product cannot
// overflow. For example, a Retry-After of 120 with a maxThrottleWait of 60 s gives 60000 ms. A
// missing one (-1) gives throttleWait, which is capped the same way.
std::chrono::milliseconds ThrottleWait(long long retryAfterSeconds, const NetLimits& limits) {
  const milliseconds asked = retryAfterSeconds < 0
                                 ? limits.throttleWait
                                 : milliseconds(std::min(retryAfterSeconds, 1LL << 30) * 1000);
  return std::min(asked, limits.maxThrottleWait);
}

DownloadRequest PageRequest(const Text& address) {
  DownloadRequest request;
  request.address = address;
  request.keepInMemory = true;
  request.http10 = false;
  return request;
}

DownloadRequest BytesRequest(const Text& address) {
  DownloadRequest request = PageRequest(address);
  request.http10 = true;
  return request;
}

// An HttpError page still has its body, because keepInMemory keeps the answer whatever its status;
// every other status gives the empty text.
Text PageTextOf(const DownloadOutcome& outcome) {
  if (outcome.status != DownloadStatus::Fetched && outcome.status != DownloadStatus::HttpError)
    return Text();
  return TextFromBytes(outcome.body);
}

std::string PageFailure(const DownloadOutcome& outcome) {
  if (outcome.status == DownloadStatus::Fetched) {
    // A zero byte makes the text stop short of the body, so a Fetched answer that holds one is
    // reported as not sound.
    if (outcome.body.find('\0') != std::string::npos) return "回答中含有零字节，内容不全";
    return std::string();
  }
  if (outcome.status == DownloadStatus::HttpError)
    return "HTTP " + std::to_string(outcome.httpStatus);
  return outcome.reason.empty() ? std::string("传输失败") : outcome.reason;
}

namespace {

// One request, tried as the limits say. Nothing when the whole body went to request.placeLater,
// which gives the outcome to `later` once the file lies in place.
std::optional<DownloadOutcome> Attempt(const DownloadRequest& request, HostGate* gate,
                                       const StopSignal* stop,
                                       const std::function<void(DownloadOutcome)>& later) {
  // The refusals are checked before any gate or request, so they come back with attempts 0.
  if (!IsRequestableAddress(request.address))
    return Refused(DownloadStatus::RefusedAddress, "地址无效");
  const bool toFile = !request.keepInMemory;
  if (toFile && (request.target.empty() || !files::NativePath(request.target)))
    return Refused(DownloadStatus::RefusedPath, "保存路径无效");
  // A folder at the target does not count as an existing file here.
  if (toFile && request.keepExisting && files::Exists(request.target) &&
      !files::IsFolder(request.target)) {
    DownloadOutcome out = Refused(DownloadStatus::AlreadyThere, std::string());
    out.savedPath = request.target;
    return out;
  }

  const NetLimits limits = Limits();  // a copy: the one in force may change after the start
  const std::string host = HostOf(request.address);
  // The network and throttle budgets count down separately. Backoff doubles after each network
  // retry: with a backoff of 1 s, the waits are 1, 2 and 4 s.
  int networkLeft = limits.networkRetries;
  int throttleLeft = limits.throttleRetries;
  milliseconds backoff = limits.backoff;
  DownloadOutcome out;
  // Keeps the last try's attempts, httpStatus and byte counts, but drops any body.
  auto stopped = [&out] {
    out.status = DownloadStatus::Stopped;
    out.reason = "已停止";
    out.body.clear();
    return out;
  };
  // A wait before the next try that the stop cuts short.
  auto pause = [stop](milliseconds wait) {
    // False when the stop ends the wait early. Without a stop, the thread sleeps for the whole
    // wait.
    if (stop) return !stop->WaitFor(wait);
    std::this_thread::sleep_for(wait);
    return true;
  };

  // One pass is one try. The file, head, body and hash are made afresh, so a retried body starts
  // from nothing and the previous try's FileReplacement is released at the end of the pass.
  for (;;) {
    if (IsStopped(stop)) return stopped();
    // Enter gives false only when the stop came while waiting, before any request; attempts is not
    // counted then.
    if (gate && !gate->Enter(host, stop)) return stopped();
    ++out.attempts;
    std::unique_ptr<files::FileReplacement> file;
    std::string head;
    Bytes body;
    Sha256 hash;  // of this try's body
    FetchStream stream;
    stream.http10 = request.http10;
    stream.maxBodyBytes = request.maxBytes;
    stream.stop = stop;
    // Runs once the status and declared length are known, before any body byte. Returning false
    // declines the body. A page keeps even an error answer; a file takes only answers below 400.
    stream.begin = [&](int httpStatus, long long declared) {
      if (IsThrottle(httpStatus)) return false;  // asked again after the wait
      if (!toFile) {
        // One buffer of the announced size (an excess fails at the size limit).
        if (declared > 0)
          body.reserve(static_cast<std::size_t>(
              std::min<long long>(declared, static_cast<long long>(limits.maxBodyBytes))));
        return true;
      }
      if (httpStatus >= 400) return false;  // an error page is no file
      // The temporary is made only once the answer is accepted, so a declined or throttled try
      // makes none. If it cannot be opened, the Declined case below reports WriteFailed from its
      // status.
      file = std::make_unique<files::FileReplacement>(request.target);
      return file->Status().ok;
    };
    stream.write = [&](std::string_view piece) {
      // Collects up to 16 bytes across pieces: pieces of 10 and 10 bytes add 10, then 6.
      if (head.size() < kHeadBytes) head.append(piece.substr(0, kHeadBytes - head.size()));
      if (!toFile) {
        body.append(piece);
        return true;
      }
      // Only a file's body is hashed; a page gets no sha256.
      hash.Add(piece);
      return file->Write(piece);
    };

    const FetchResult r = FetchStreamed(request.address, stream);
    // A 429 or 503 is always declined in begin, so it ends as Declined.
    const bool throttled = IsThrottle(r.httpStatus) && r.status == FetchStatus::Declined;
    const milliseconds wait =
        throttled ? ThrottleWait(r.retryAfterSeconds, limits) : milliseconds(0);
    // The gate hears of every try, failures included, so its running count drops. The throttle
    // wait sets how long the host is held back.
    if (gate) gate->Leave(host, throttled, wait);

    // These are overwritten on each try, so the outcome describes the last try only.
    out.httpStatus = r.httpStatus;
    out.received = r.received;
    out.expected = r.expected;
    out.reason = r.reason;

    // Sets the status first, so a spent budget returns with it. False also when the stop cut the
    // pause; the caller then checks IsStopped.
    auto retryNetwork = [&](DownloadStatus status) {
      out.status = status;
      if (networkLeft <= 0) return false;
      --networkLeft;
      if (!pause(backoff)) return false;
      backoff *= 2;
      return true;
    };

    switch (r.status) {
      case FetchStatus::Complete: {
        if (!toFile) {
          out.status = r.httpStatus >= 400 ? DownloadStatus::HttpError : DownloadStatus::Fetched;
          out.reason = r.httpStatus >= 400 ? "HTTP " + std::to_string(r.httpStatus) : "";
          out.head = std::move(head);
          out.body = std::move(body);
          return out;
        }
        // A whole answer with no bytes: nothing is committed, and the temporary goes with its
        // FileReplacement.
        if (r.received == 0) {
          out.status = DownloadStatus::Empty;
          out.reason = "服务器没有返回任何数据";
          return out;
        }
        const std::string sha256 = hash.Hex();
        // The file passes to FinishedBody, and a copy of out goes into the callback, which
        // completes it and calls later. The nullopt tells StartDownload that the outcome will come
        // through that callback instead.
        if (request.placeLater) {
          // Head is copied here before it is moved into FinishedBody.
          out.head = head;
          out.sha256 = sha256;
          request.placeLater(
              FinishedBody{std::move(file), std::move(head), sha256, r.received},
              [out, later](Placement placed) mutable {
                if (placed.result) {
                  out.status = DownloadStatus::Saved;
                  out.reason.clear();
                  out.savedPath = std::move(placed.path);
                } else {
                  out.status = DownloadStatus::WriteFailed;
                  out.reason = "无法写入文件（" + placed.result.reason + "）";
                }
                later(std::move(out));
              });
          return std::nullopt;
        }
        Text destination;
        files::WriteResult written;
        if (request.place) {
          Placement placed = request.place(*file, head, sha256, r.received);
          written = std::move(placed.result);
          destination = std::move(placed.path);
        } else {
          destination = request.chooseTarget ? request.chooseTarget(head) : request.target;
          if (destination.empty()) {
            out.status = DownloadStatus::WriteFailed;
            out.reason = "无法写入文件（没有可用的文件名）";
            return out;
          }
          // Commit with no argument puts the file at target itself; any other name chosen from
          // head is committed there.
          written = destination == request.target ? file->Commit() : file->Commit(destination);
        }
        if (!written) {
          out.status = DownloadStatus::WriteFailed;
          out.reason = "无法写入文件（" + written.reason + "）";
          return out;
        }
        out.status = DownloadStatus::Saved;
        out.reason.clear();
        out.savedPath = destination;
        out.head = std::move(head);
        out.sha256 = sha256;
        return out;
      }
      case FetchStatus::Declined:
        // A Declined try whose file failed to open is reported as a write failure, not as an HTTP
        // error.
        if (file && !file->Status()) {
          out.status = DownloadStatus::WriteFailed;
          out.reason = "无法写入文件（" + file->Status().reason + "）";
          return out;
        }
        if (throttled) {
          out.status = DownloadStatus::Throttled;
          out.reason = "服务器拒绝了过多的请求（HTTP " + std::to_string(r.httpStatus) + "）";
          // When the throttle budget is spent, the last refusal is returned without another wait.
          if (throttleLeft <= 0) return out;
          --throttleLeft;
          if (!pause(wait)) return stopped();
          continue;
        }
        // What remains are error statuses of file requests; reason keeps the fetch's own words.
        out.status = DownloadStatus::HttpError;
        return out;
      case FetchStatus::SinkFailed:
        out.status = DownloadStatus::WriteFailed;
        out.reason = "无法写入文件（" + (file ? file->Status().reason : std::string()) + "）";
        return out;
      case FetchStatus::Stopped: return stopped();
      // The fetch refused before any request, so no try counts.
      case FetchStatus::RefusedAddress:
        out.status = DownloadStatus::RefusedAddress;
        out.attempts = 0;
        return out;
      // Unlike ConnectFailed, an unknown host is not retried.
      case FetchStatus::HostNotFound: out.status = DownloadStatus::ConnectFailed; return out;
      case FetchStatus::TooLarge: out.status = DownloadStatus::TooLarge; return out;
      case FetchStatus::ConnectFailed:
        if (retryNetwork(DownloadStatus::ConnectFailed)) continue;
        // A stop during the backoff is reported as Stopped rather than as the network failure.
        if (IsStopped(stop)) return stopped();
        return out;
      case FetchStatus::Cut:
        if (retryNetwork(DownloadStatus::Cut)) continue;
        if (IsStopped(stop)) return stopped();
        return out;
      case FetchStatus::Stalled:
        if (retryNetwork(DownloadStatus::Stalled)) continue;
        if (IsStopped(stop)) return stopped();
        return out;
    }
    return out;
  }
}

}  // namespace

void StartDownload(const DownloadRequest& request, HostGate* gate, const StopSignal* stop,
                   std::function<void(DownloadOutcome)> finished) {
  // With placeLater, `finished` is passed as `later` and runs on the thread that placed the file.
  if (std::optional<DownloadOutcome> outcome = Attempt(request, gate, stop, finished))
    finished(std::move(*outcome));
}

DownloadOutcome DownloadFile(const DownloadRequest& request, HostGate* gate,
                             const StopSignal* stop) {
  // The callback may run before StartDownload returns, or later on another thread. The predicate
  // under the mutex covers both cases, and this frame cannot return until the callback releases
  // the lock.
  std::mutex mutex;
  std::condition_variable ended;
  std::optional<DownloadOutcome> outcome;
  StartDownload(request, gate, stop, [&](DownloadOutcome finished) {
    std::lock_guard lock(mutex);
    outcome = std::move(finished);
    ended.notify_all();
  });
  std::unique_lock lock(mutex);
  ended.wait(lock, [&] { return outcome.has_value(); });
  return std::move(*outcome);
}
