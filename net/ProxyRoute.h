#pragma once
// Which proxy a request goes through, from the system's proxy settings, in the form libcurl
// takes: the proxy, and the hosts reached directly, which libcurl checks for every connection of
// the transfer. A redirect's address gets a route of its own, as curl's own reading of the
// environment gives every address its own.

#include <string>
#include <string_view>

#include "platform/ProxySettings.h"

struct ProxyRoute {
  std::string proxy;   // empty: a direct connection
  std::string direct;  // comma-separated host names, domains and addresses reached directly
};

// The proxy for the address's scheme (https_proxy for https, http_proxy otherwise, all_proxy
// where that one is unset). The direct list is no_proxy read as other Linux programs read it:
// entries separated by commas or blanks; "*" anywhere means no proxy at all; a name matches
// itself and its subdomains, with or without a leading "." or "*."; an entry's port is dropped
// (its host is then reached directly on every port); addresses and CIDR ranges as written.
// The loopback hosts are reached directly whatever the settings say: localhost, every address of
// 127.0.0.0/8, ::1 and the IPv4 loopback written as IPv6 (::ffff:127.0.0.1).
ProxyRoute RouteFor(std::string_view address, const ProxySettings& settings);

// Whether the host (as an address writes it: a name, an IPv4 address, an IPv6 one in brackets or
// not) is this machine's loopback.
bool IsLoopbackHost(std::string_view host);

// The proxy address without its user name and password: "http://alice:pw@proxy:3128" gives
// "http://proxy:3128". Everything up to the last '@' is user-info, since an address that cannot
// be taken apart (an '@', '#', '/', '?' or blank in the password) is what curl then quotes.
std::string ProxyWithoutCredentials(std::string_view proxy);
// `text` (a reason, a message) with the user-info of every proxy address of the settings, and of
// any quoted address, left out: no text the program shows, logs or writes holds a password.
std::string WithoutProxyCredentials(std::string_view text, const ProxySettings& settings);
