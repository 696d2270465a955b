#include "net/ProxyRoute.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The sample space and the tests live here; a proxy elsewhere could not reach them.
constexpr std::string_view kAlwaysDirect = "localhost,127.0.0.1,::1";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One no_proxy entry in the form libcurl matches: it knows neither "*." nor ports nor brackets.
std::string CurlEntry(std::string_view entry) {
  if (entry.starts_with("*.")) entry.remove_prefix(1);
  if (entry.starts_with('[')) {  // "[::1]" or "[::1]:8080"
    const auto close = entry.find(']');
    if (close != std::string_view::npos) return std::string(entry.substr(1, close - 1));
  }
  // "host:port"; a bare IPv6 address has more than one colon and stays as it is.
  const auto colon = entry.find(':');
  if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos &&
      AllDigits(entry.substr(colon + 1)))
    entry = entry.substr(0, colon);
  return std::string(entry);
}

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

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

ProxyRoute RouteFor(std::string_view address, const ProxySettings& settings) {
  ProxyRoute route;
  route.direct = kAlwaysDirect;
  const std::string& own = StartsWithNoCase(address, "https:") ? settings.https : settings.http;
  route.proxy = own.empty() ? settings.all : own;
  for (std::string_view entry : Entries(settings.noProxy)) {
    if (entry == "*") {
      route.proxy.clear();
      break;
    }
    if (std::string e = CurlEntry(entry); !e.empty() && e != ".") route.direct += "," + e;
  }
  return route;
}
