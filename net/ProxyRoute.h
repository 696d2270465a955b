#pragma once
// Which proxy a request goes through, from the system's proxy settings, in the form libcurl
// takes: the proxy, and the hosts reached directly, which libcurl checks for every connection of
// the transfer (a redirect's included).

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
// localhost, 127.0.0.1 and ::1 are reached directly whatever the settings say.
ProxyRoute RouteFor(std::string_view address, const ProxySettings& settings);
