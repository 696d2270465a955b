/*
 * Fills the four proxy fields from the environment; each lookup tries the lower-case name, then
 * its upper-case form, and takes the first non-empty value.
 */
#include "platform/ProxySettings.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string Variable(const std::string& lowerCaseName) {
  std::string upperCaseName = lowerCaseName;
  for (char& c : upperCaseName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& name : {lowerCaseName, upperCaseName})
    if (const char* value = std::getenv(name.c_str()); value && *value) return value;
  return std::string();
}

}  // namespace

ProxySettings SystemProxySettings() {
  return {Variable("http_proxy"), Variable("https_proxy"), Variable("all_proxy"),
          Variable("no_proxy")};
}
