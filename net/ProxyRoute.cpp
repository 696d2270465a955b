/*
 * Turns the system's proxy settings into what one libcurl transfer needs: the proxy for an address
 * and the comma list of hosts it must not be used for. RouteFor reads the host with curl's URL
 * parser and sends loopback hosts directly. IsLoopbackHost recognises these in name, IPv4 and IPv6
 * form (the two address parsers below). Otherwise RouteFor picks the scheme's proxy, with the
 * shared one as fallback, and rewrites each no_proxy entry into a form curl matches.
 * WithoutProxyCredentials removes user-info from proxy addresses inside message text, both the
 * ones the settings hold and any quoted or scheme-led address.
 */
#include "net/ProxyRoute.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace {

// The sample space and the tests live here; a proxy elsewhere could not reach them. (curl
// matches no IPv6 range here, so IsLoopbackHost decides the rest.)
constexpr std::string_view kAlwaysDirect = "localhost,127.0.0.0/8,::1";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One no_proxy entry in the form libcurl matches: it knows neither "*." nor ports nor brackets.
std::string CurlEntry(std::string_view entry) {
  // Only the star goes, so "*.corp.lan" becomes ".corp.lan" and "*." becomes ".", which RouteFor
  // drops.
  if (entry.starts_with("*.")) entry.remove_prefix(1);
  // Keeps what lies between the brackets and drops any port after them: "[::1]:8080" becomes
  // "::1". Without a closing bracket the entry falls through unchanged.
  if (entry.starts_with('[')) {  // "[::1]" or "[::1]:8080"
    const auto close = entry.find(']');
    if (close != std::string_view::npos) return std::string(entry.substr(1, close - 1));
  }
  // "host:port"; a bare IPv6 address has more than one colon and stays as it is.
  const auto colon = entry.find(':');
  // "proxy.lan:3128" becomes "proxy.lan"; "host:abc" keeps its colon because the tail is not all
  // digits.
  if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos &&
      AllDigits(entry.substr(colon + 1)))
    entry = entry.substr(0, colon);
  return std::string(entry);
}

// Commas and blanks both separate, and empty pieces are skipped: "a, ,b" gives "a" and "b".
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ',' || IsBlank(list[i]))) ++i;
    const std::size_t start = i;
    while (i < list.size() && list[i] != ',' && !IsBlank(list[i])) ++i;
    if (i > start) entries.push_back(list.substr(start, i - start));
  }
  return entries;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "a.b.c.d" in decimal; nothing for anything else.
std::optional<std::array<int, 4>> Ipv4Of(std::string_view s) {
  std::array<int, 4> parts{};
  // Exactly four dot-separated parts of one to three decimal digits, each at most 255. Leading
  // zeros read as decimal ("010" is 10), and the short form "127.1" is refused here.
  for (int i = 0; i < 4; ++i) {
    std::size_t digits = 0;
    int value = 0;
    // Reading at most four digits keeps value small, and a fourth digit makes the part fail the
    // three-digit check below.
    while (digits < s.size() && digits < 4 && s[digits] >= '0' && s[digits] <= '9')
      value = value * 10 + (s[digits++] - '0');
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    parts[static_cast<std::size_t>(i)] = value;
    s.remove_prefix(digits);
    if (i < 3) {
      if (s.empty() || s.front() != '.') return std::nullopt;
      s.remove_prefix(1);
    }
  }
  if (!s.empty()) return std::nullopt;
  return parts;
}

// The 16 bytes of an IPv6 address ("::1", "::ffff:127.0.0.1", "0:0:0:0:0:0:0:1"); nothing for
// anything else.
std::optional<std::array<int, 16>> Ipv6Of(std::string_view s) {
  // Groups read after "::" go to tail and are placed at the end of the 16 bytes; the gap between
  // head and tail stays zero.
  std::vector<int> head, tail;  // 16-bit groups before and after "::"
  bool compressed = false;
  std::vector<int>* groups = &head;
  if (s.starts_with("::")) {
    compressed = true;
    groups = &tail;
    s.remove_prefix(2);
  }
  while (!s.empty()) {
    const std::size_t end = std::min(s.find(':'), s.size());
    const std::string_view part = s.substr(0, end);
    if (end == s.size() && part.find('.') != std::string_view::npos) {
      const auto v4 = Ipv4Of(part);
      if (!v4) return std::nullopt;
      groups->push_back((*v4)[0] << 8 | (*v4)[1]);
      groups->push_back((*v4)[2] << 8 | (*v4)[3]);
      s = {};
      break;
    }
    if (part.empty() || part.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    groups->push_back(value);
    s.remove_prefix(end);
    if (s.starts_with("::")) {
      // A second "::" would leave the gap's size unknown.
      if (compressed) return std::nullopt;
      compressed = true;
      groups = &tail;
      s.remove_prefix(2);
    } else if (s.starts_with(':')) {
      s.remove_prefix(1);
      // A single trailing colon, as in "1::2:", names no group.
      if (s.empty()) return std::nullopt;
    }
  }
  const std::size_t count = head.size() + tail.size();
  // Without "::" there must be exactly eight groups. With it there must be fewer, so that the gap
  // stands for at least one zero group; "::1" has one.
  if (count > 8 || (!compressed && count != 8) || (compressed && count == 8)) return std::nullopt;
  std::array<int, 16> bytes{};
  auto put = [&bytes](std::size_t group, int value) {
    bytes[2 * group] = value >> 8;
    bytes[2 * group + 1] = value & 0xFF;
  };
  for (std::size_t i = 0; i < head.size(); ++i) put(i, head[i]);
  for (std::size_t i = 0; i < tail.size(); ++i) put(8 - tail.size() + i, tail[i]);
  return bytes;
}

// The host of an address as curl reads it (numeric IPv4 forms such as 127.1 written out); empty
// when it has none.
std::string HostOfAddress(std::string_view address) {
  std::string host;
  CURLU* url = curl_url();
  if (!url) return host;
  const std::string text(address);
  // CURLU_NON_SUPPORT_SCHEME lets an address of any scheme be split. Any failure leaves the host
  // empty, and an empty host is never loopback.
  if (curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) host = part;
    curl_free(part);
  }
  curl_url_cleanup(url);
  return host;
}

// Only s is lowered, so prefix must already be lower case, as "https:" is.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

// Brackets, a zone ("%eth0") and one trailing dot are removed before comparing, so "[::1%lo0]" and
// "127.0.0.1." both count as loopback.
bool IsLoopbackHost(std::string_view host) {
  std::string name = Lower(host);
  if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
  if (const auto zone = name.find('%'); zone != std::string::npos) name.erase(zone);
  if (name.ends_with('.')) name.pop_back();
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  if (const auto v4 = Ipv4Of(name)) return (*v4)[0] == 127;
  const auto v6 = Ipv6Of(name);
  if (!v6) return false;
  const auto& b = *v6;
  // The first ten bytes are zero both in ::1 and in the IPv4-mapped form, which bytes 10 and 11
  // then tell apart.
  const bool zeroesBefore = std::all_of(b.begin(), b.begin() + 10, [](int x) { return x == 0; });
  if (zeroesBefore && b[10] == 0xFF && b[11] == 0xFF) return b[12] == 127;  // ::ffff:127.x.x.x
  return zeroesBefore && b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0 &&
         b[15] == 1;  // ::1
}

std::string ProxyWithoutCredentials(std::string_view proxy) {
  const std::size_t at = proxy.rfind('@');
  if (at == std::string_view::npos) return std::string(proxy);
  const std::size_t scheme = proxy.find("://");
  if (scheme != std::string_view::npos && scheme + 3 <= at)
    return std::string(proxy.substr(0, scheme + 3)) + std::string(proxy.substr(at + 1));
  // Without a scheme before the '@', everything up to it is dropped: "u:p@proxy" becomes "proxy".
  return std::string(proxy.substr(at + 1));
}

std::string WithoutProxyCredentials(std::string_view text, const ProxySettings& settings) {
  std::string out(text);
  // The addresses as the settings hold them, however they are written.
  for (const std::string* proxy : {&settings.http, &settings.https, &settings.all}) {
    // A setting without '@' carries no user-info, and an empty one would match everywhere.
    if (proxy->empty() || proxy->find('@') == std::string::npos) continue;
    const std::string bare = ProxyWithoutCredentials(*proxy);
    // The search resumes past the text just put in, so the replacement is never scanned again.
    for (std::size_t at = out.find(*proxy); at != std::string::npos;
         at = out.find(*proxy, at + bare.size()))
      out.replace(at, proxy->size(), bare);
  }
  // Any other quoted address, and any address whose user-info reaches no blank.
  for (std::size_t open = out.find('\''); open != std::string::npos;) {
    const std::size_t close = out.find('\'', open + 1);
    if (close == std::string::npos) break;
    const std::string quoted = out.substr(open + 1, close - open - 1);
    const std::string bare =
        quoted.find("://") != std::string::npos ? ProxyWithoutCredentials(quoted) : quoted;
    out.replace(open + 1, quoted.size(), bare);
    open = out.find('\'', open + bare.size() + 2);
  }
  for (std::size_t scheme = out.find("://"); scheme != std::string::npos;
       scheme = out.find("://", scheme + 3)) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(out.find_first_of(" \t\r\n'\"", start), out.size());
    const std::size_t at = out.rfind('@', end == 0 ? 0 : end - 1);
    // The '@' must lie after this scheme and before the span's end, or it belongs to other text.
    if (at != std::string::npos && at >= start && at < end) out.erase(start, at + 1 - start);
  }
  return out;
}

ProxyRoute RouteFor(std::string_view address, const ProxySettings& settings) {
  ProxyRoute route;
  // The always-direct hosts lead the list even when a proxy is chosen, so curl itself skips them.
  route.direct = kAlwaysDirect;
  // Loopback hosts get no proxy at all, only the always-direct list.
  if (IsLoopbackHost(HostOfAddress(address))) return route;
  // The scheme is matched without regard to case; any address not starting "https:" uses the http
  // setting.
  const std::string& own = StartsWithNoCase(address, "https:") ? settings.https : settings.http;
  route.proxy = own.empty() ? settings.all : own;
  for (std::string_view entry : Entries(settings.noProxy)) {
    // A lone "*" means every host goes direct, so the proxy is cleared and later entries do not
    // matter.
    if (entry == "*") {
      route.proxy.clear();
      break;
    }
    // "*.corp.lan:8080" is added as ".corp.lan"; entries that shrink to nothing or to "." are
    // dropped.
    if (std::string e = CurlEntry(entry); !e.empty() && e != ".") route.direct += "," + e;
  }
  return route;
}
