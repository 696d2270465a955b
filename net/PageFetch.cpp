#include "net/PageFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "net/Checksum.h"
#include "net/ProxyRoute.h"
#include "net/ServiceHosts.h"
#include "text/Conversions.h"

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The process-wide "root handle": libcurl's global state, set up by whichever call comes
// first, on any thread, and kept until the program ends (OpenSSL's with it, which libcurl
// uses).
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitialiseCrypto();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

using Clock = std::chrono::steady_clock;

struct Transfer {
  CURL* curl = nullptr;
  const FetchStream* stream = nullptr;
  const StopSignal* stop = nullptr;
  long long maxBody = 0;
  Clock::duration stallLimit{};
  Clock::time_point lastByte = Clock::now();  // of the header or the body
  long long received = 0;
  long long retryAfterSeconds = -1;
  int answerStatus = 0;    // of the answer whose headers are arriving
  bool location = false;   // that answer names a Location
  bool redirect = false;   // that answer sends the client on: its body is no one's
  bool sawAnswer = false;  // a status line arrived
  bool begun = false;      // stream->begin has been asked
  bool declined = false;
  bool sinkFailed = false;
  bool overLimit = false;
  bool stopped = false;
};

// The connections kept open between transfers: each thread keeps its easy handle, and with it
// libcurl's cache of that handle's connections, from one transfer to the next, as a browser's
// worker does. (libcurl cannot share one connection cache between threads safely.) Closing the
// connections cleans up every idle handle at once and every busy one when its transfer ends.
struct ThreadHandle {
  std::mutex mutex;
  CURL* curl = nullptr;
  bool busy = false;
  bool closeWhenDone = false;
};

// Never destroyed: a thread that nobody joins (Qt's pool threads end on their own, detached) may
// let go of its handle (below) while the process is ending and destroying what is static; a set
// destroyed under a thread still erasing from it was a crash at exit.
std::mutex& handlesMutex = *new std::mutex;
std::set<ThreadHandle*>& handles = *new std::set<ThreadHandle*>;

void Close(ThreadHandle& h) {
  if (h.curl) curl_easy_cleanup(h.curl);
  h.curl = nullptr;
  h.closeWhenDone = false;
}

// The calling thread's handle, registered while the thread lives.
class ThreadHandleOwner {
 public:
  ThreadHandleOwner() {
    std::lock_guard lock(handlesMutex);
    handles.insert(&handle_);
  }
  ~ThreadHandleOwner() {
    std::lock_guard lock(handlesMutex);
    handles.erase(&handle_);
    std::lock_guard own(handle_.mutex);
    Close(handle_);
  }
  // The handle for one transfer, its options as new and its connections kept; nullptr when none
  // can be made.
  CURL* Acquire() {
    std::lock_guard lock(handle_.mutex);
    if (!handle_.curl) handle_.curl = curl_easy_init();
    handle_.busy = handle_.curl != nullptr;
    return handle_.curl;
  }
  void Release() {
    std::lock_guard lock(handle_.mutex);
    handle_.busy = false;
    // Nothing of the transfer (headers, buffers, callbacks) stays pointed at.
    if (handle_.curl) curl_easy_reset(handle_.curl);
    if (handle_.closeWhenDone) Close(handle_);
  }

 private:
  ThreadHandle handle_;
};

thread_local ThreadHandleOwner threadHandle;

bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && curl_strnequal(line.data(), prefix.data(), prefix.size());
}

// Only the delta-seconds form of Retry-After is read; a date is treated as no hint.
long long RetryAfterValue(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  long long seconds = 0;
  std::size_t digits = 0;
  for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9'; ++digits)
    seconds = std::min<long long>(seconds * 10 + (value[digits] - '0'), 1LL << 40);
  if (digits == 0) return -1;
  for (std::size_t i = digits; i < value.size(); ++i)
    if (value[i] != ' ' && value[i] != '\t' && value[i] != '\r' && value[i] != '\n') return -1;
  return seconds;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The status of a status line ("HTTP/1.1 302 Found"); 0 when it names none.
int StatusOf(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || line.size() < blank + 4) return 0;
  int status = 0;
  for (std::size_t i = blank + 1; i < blank + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  t->lastByte = Clock::now();
  if (StartsWithNoCase(line, "HTTP/")) {  // a new answer (after a 100 Continue or a CONNECT)
    t->sawAnswer = true;
    t->retryAfterSeconds = -1;
    t->answerStatus = StatusOf(line);
    t->location = false;
    t->redirect = false;
  } else if (StartsWithNoCase(line, "Retry-After:")) {
    t->retryAfterSeconds = RetryAfterValue(line.substr(12));
  } else if (StartsWithNoCase(line, "Location:")) {
    t->location = !IsBlankLine(line.substr(9));
  } else if (IsBlankLine(line)) {
    // The headers are over. Every 3xx answer with a Location is followed, as curl follows them.
    t->redirect = t->answerStatus >= 300 && t->answerStatus < 400 && t->location;
  }
  return size * count;
}

// curl calls this about once a second even while nothing arrives. Its own low-speed check
// averages over several seconds, so a stall after a few bytes would go unnoticed for longer
// than the limit says.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // curl asks once more after the last byte; a body that has arrived whole is kept whatever
  // comes then.
  const bool whole = t->begun && !t->redirect && dltotal > 0 && dlnow >= dltotal;
  if (IsStopped(t->stop) && !whole) {
    t->stopped = true;
    return 1;
  }
  return !whole && Clock::now() - t->lastByte > t->stallLimit ? 1 : 0;
}

long long DeclaredLength(CURL* curl) {
  curl_off_t declared = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK) return -1;
  return declared < 0 ? -1 : static_cast<long long>(declared);
}

int ResponseCode(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return static_cast<int>(code);
}

bool Begin(Transfer* t) {
  t->begun = true;
  if (t->stream->begin && !t->stream->begin(ResponseCode(t->curl), DeclaredLength(t->curl))) {
    t->declined = true;
    return false;
  }
  return true;
}

// Only the final answer's body is taken: the bodies of redirects are dropped, so the status and
// declared length read here are the final ones.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->lastByte = Clock::now();
  if (t->redirect) return n;  // the next address is asked for once this answer is over
  if (!t->begun && !Begin(t)) return 0;
  if (static_cast<long long>(n) > t->maxBody - t->received) {
    t->overLimit = true;
    return 0;
  }
  if (t->stream->write && !t->stream->write(std::string_view(data, n))) {
    t->sinkFailed = true;
    return 0;
  }
  t->received += static_cast<long long>(n);
  return n;
}

// The address must be absolute: scheme, host, path. Without a scheme curl would guess one,
// but an address that cannot be split is no request at all.
bool IsAbsoluteHttpAddress(const Text& address) {
  CURLU* url = curl_url();
  if (!url) return false;
  bool ok = false;
  if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
      ok = curl_strequal(scheme, "http") || curl_strequal(scheme, "https");
      curl_free(scheme);
    }
  }
  curl_url_cleanup(url);
  return ok;
}

// The proxy the system's settings name for this address, as other programs of the desktop use
// it; libcurl's own reading of the environment ignores HTTP_PROXY and knows no "*." or ports in
// no_proxy. The loopback addresses (the sample space) are always reached directly. Chosen again
// for every address a redirect leads to, as curl chooses from the environment.
void FollowSystemProxy(CURL* curl, const Text& address, const ProxySettings& settings) {
  const ProxyRoute route = RouteFor(address, settings);
  curl_easy_setopt(curl, CURLOPT_PROXY, route.proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, route.direct.c_str());
}

// curl's own limit on the redirects it follows.
constexpr int kMaxRedirects = 20;

std::string Number(long long n) { return std::to_string(n); }

void Fail(FetchResult& result, FetchStatus status, std::string reason) {
  result.complete = false;
  result.status = status;
  result.reason = std::move(reason);
}

// What went wrong, for a transfer that did not end normally.
void Classify(FetchResult& result, CURLcode code, const Transfer& t, const NetLimits& limits,
              const char* detail, const ProxySettings& proxies) {
  // curl quotes a proxy address it cannot use whole, password and all.
  const std::string why = WithoutProxyCredentials(
      detail && *detail ? std::string_view(detail) : curl_easy_strerror(code), proxies);
  const bool answered = t.sawAnswer || t.received > 0;
  auto cut = [&] {
    std::string r = "传输中断（收到 " + Number(result.received);
    if (result.expected >= 0) r += " / " + Number(result.expected);
    Fail(result, FetchStatus::Cut, r + " 字节）");
  };
  if (t.stopped) {
    Fail(result, FetchStatus::Stopped, "已停止");
  } else if (t.declined) {
    Fail(result, FetchStatus::Declined,
         result.httpStatus >= 400 ? "HTTP " + Number(result.httpStatus) : "回答未被接收");
  } else if (t.sinkFailed) {
    Fail(result, FetchStatus::SinkFailed, "收到的数据无法保存");
  } else if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    Fail(result, FetchStatus::TooLarge, "文件过大（超过 " + Number(t.maxBody) + " 字节）");
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    Fail(result, FetchStatus::Stalled,
         "传输停滞（" + Number(limits.stallSeconds) + " 秒没有收到数据）");
  } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
    Fail(result, FetchStatus::RefusedAddress, "地址无效");
  } else if (code == CURLE_COULDNT_RESOLVE_HOST) {
    Fail(result, FetchStatus::HostNotFound, "找不到主机（" + why + "）");
  } else if (code == CURLE_PARTIAL_FILE) {
    cut();
  } else if (code == CURLE_OPERATION_TIMEDOUT && answered) {
    // curl's low-speed limit: the answer trickles.
    Fail(result, FetchStatus::Stalled,
         "传输过慢（" + Number(limits.lowSpeedSeconds) + " 秒内平均每秒不到 " +
             Number(limits.lowSpeedBytesPerSecond) + " 字节）");
  } else if (!answered) {
    Fail(result, FetchStatus::ConnectFailed, "连接失败（" + why + "）");
  } else {
    cut();
  }
}

}  // namespace

Text RequestAddress(const Text& address) {
  return PercentEscape(address, [](unsigned char b) { return b <= 0x20 || b == 0x7F; });
}

bool IsRequestableAddress(const Text& address) {
  if (address.empty()) return false;
  InitialiseOnce();
  return IsAbsoluteHttpAddress(RequestAddress(address));
}

FetchResult FetchStreamed(const Text& rawAddress, const FetchStream& stream) {
  FetchResult result;
  result.reason = "地址无效";
  if (rawAddress.empty()) return result;
  InitialiseOnce();
  // The address goes out byte for byte, GBK bytes included, except the bytes that would end
  // or break the request line.
  const Text address = RequestAddress(rawAddress);
  if (!IsAbsoluteHttpAddress(address)) return result;
  if (IsStopped(stream.stop)) {
    Fail(result, FetchStatus::Stopped, "已停止");
    return result;
  }

  const NetLimits limits = Limits();  // a copy: the one in force may change after the start
  CURL* curl = threadHandle.Acquire();
  if (!curl) {
    Fail(result, FetchStatus::ConnectFailed, "连接失败（无法建立请求）");
    return result;
  }

  Transfer t;
  t.curl = curl;
  t.stream = &stream;
  t.stop = stream.stop;
  t.maxBody =
      stream.maxBodyBytes > 0 ? stream.maxBodyBytes : static_cast<long long>(limits.maxBodyBytes);
  t.stallLimit = std::chrono::seconds(limits.stallSeconds);
  char detail[CURL_ERROR_SIZE] = "";

  curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
  // An HTTP/1.0 request asks to keep its connection open, as the platform's internet functions
  // do; HTTP/1.1 keeps it by default.
  if (stream.http10) headers = curl_slist_append(headers, "Connection: Keep-Alive");

  const ProxySettings proxies = SystemProxySettings();
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // the address is used exactly as built
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (stream.http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  // Redirects are followed here, one request after the other, so that each address gets the
  // proxy its own scheme and host call for.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // called on worker threads
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // Refuses an answer whose Content-Length is already over the limit; OnBody stops one that
  // grows past it.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);

  CURLcode code = CURLE_OK;
  Text asked = address;
  for (int redirects = 0;; ++redirects) {
    curl_easy_setopt(curl, CURLOPT_URL, asked.c_str());
    FollowSystemProxy(curl, asked, proxies);
    t.redirect = false;
    code = curl_easy_perform(curl);
    if (code != CURLE_OK || !t.redirect) break;
    char* next = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) break;
    asked = RequestAddress(next);
    if (!IsAbsoluteHttpAddress(asked)) {
      code = CURLE_UNSUPPORTED_PROTOCOL;
      break;
    }
    if (redirects == kMaxRedirects) {
      code = CURLE_TOO_MANY_REDIRECTS;
      break;
    }
    if (IsStopped(stream.stop)) {
      t.stopped = true;
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
  }

  result.httpStatus = ResponseCode(curl);
  result.expected = DeclaredLength(curl);
  result.received = t.received;
  result.retryAfterSeconds = t.retryAfterSeconds;
  result.status = FetchStatus::Complete;
  result.complete = true;
  result.reason.clear();
  if (code != CURLE_OK) {
    Classify(result, code, t, limits, detail, proxies);
  } else if (result.expected >= 0 && result.expected > t.received) {
    // curl reports a body cut short of its Content-Length as CURLE_PARTIAL_FILE; this also
    // covers a server that closes early on a keep-alive connection.
    Classify(result, CURLE_PARTIAL_FILE, t, limits, detail, proxies);
  } else if (!t.begun && !Begin(&t)) {  // an empty body: the caller still decides
    Classify(result, CURLE_WRITE_ERROR, t, limits, detail, proxies);
  }

  // The connection stays open with the thread's handle for its next request to the host.
  threadHandle.Release();
  curl_slist_free_all(headers);
  return result;
}

void CloseIdleConnections() {
  std::lock_guard lock(handlesMutex);
  for (ThreadHandle* h : handles) {
    std::lock_guard own(h->mutex);
    if (h->busy)
      h->closeWhenDone = true;
    else
      Close(*h);
  }
}
