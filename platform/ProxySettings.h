#pragma once
// The system's proxy settings, as the program's requests follow them. Here they are the
// environment's, as every Linux program reads them: http_proxy, https_proxy, all_proxy and
// no_proxy, each in lower or upper case. Where both are set the lower-case one counts, as curl,
// wget and Python take it; an empty variable counts as unset.

#include <string>

struct ProxySettings {
  std::string http;     // the proxy for http addresses; empty: none
  std::string https;    // the proxy for https addresses; empty: none
  std::string all;      // the proxy for either where its own is empty
  std::string noProxy;  // the hosts, domains and addresses reached directly, as written
};

// Read afresh at every call.
ProxySettings SystemProxySettings();
