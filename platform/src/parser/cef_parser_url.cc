// CefParseURL and CefCreateURL of cef_parser.h, over GLib's RFC 3986 parser.
#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "include/cef_parser.h"

namespace {

// Escapes stay as they were in the text; userinfo splits into name and
// password.
constexpr GUriFlags kParseFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD);

struct SchemePort {
  std::string_view scheme;
  int port;
};

// Schemes that address a host, with their default ports.
constexpr SchemePort kHostSchemes[] = {
    {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21},
};

// The comparison is case-sensitive, so the scheme must already be in lower case. The result points
// into the static table and is not to be freed.
const SchemePort* FindHostScheme(std::string_view scheme) {
  for (const SchemePort& entry : kHostSchemes) {
    if (entry.scheme == scheme)
      return &entry;
  }
  return nullptr;
}

bool IsUrlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsUrlSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsUrlSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// Run after Trim(), so a space found here lies inside the text. The unsigned cast keeps UTF-8
// bytes, negative as signed chars, from counting as control characters.
bool HasSpaceOrControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

// GLib hands the host over decoded. One that decodes to a character no
// host may hold is no host: "http://a%2Fb/" would have the host "a/b" and
// an origin that reads as another address's. A colon belongs only to an
// IPv6 address (with its zone, if any).
bool IsAcceptableHost(std::string_view host) {
  if (host.find(':') != std::string_view::npos) {
    // inet_pton() takes no zone, so "fe80::1%eth0" is checked as "fe80::1". Without a '%' the
    // whole host is checked.
    const std::string address(host.substr(0, host.find('%')));
    in6_addr parsed;
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
  }
  constexpr std::string_view kForbidden = " #%/<>?@[\\]^|";
  return std::none_of(host.begin(), host.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ||
           kForbidden.find(c) != std::string_view::npos;
  });
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Turns a missing component, which GLib reports as null, into an empty string.
std::string Text(const char* s) {
  return s ? std::string(s) : std::string();
}

// An IPv6 address goes in brackets wherever it stands for the host.
std::string HostForUrl(std::string_view host) {
  // A host from CefURLParts may already carry brackets, since CefParseURL stores it that way; a
  // second pair must not be added.
  if (host.find(':') == std::string_view::npos || host.front() == '[')
    return std::string(host);
  return "[" + std::string(host) + "]";
}

std::string Authority(const std::string& user,
                      const char* password,
                      const std::string& host,
                      const std::string& port) {
  std::string out;
  // A null password writes no colon, while an empty one keeps it, as in "user:@host". The '@'
  // appears when there is a name or a password.
  if (!user.empty() || password) {
    out += user;
    if (password) {
      out += ':';
      out += password;
    }
    out += '@';
  }
  out += host;
  if (!port.empty())
    out += ":" + port;
  return out;
}

}  // namespace

bool CefParseURL(const CefString& url, CefURLParts& parts) {
  // Reset first, so that a failed parse leaves empty parts and not those of an earlier URL.
  parts = CefURLParts();
  const std::string text(Trim(url.ToString()));
  if (text.empty() || HasSpaceOrControl(text))
    return false;
  g_autoptr(GError) error = nullptr;
  // The strings the getters below return belong to |uri|, which is released when the function
  // returns; what goes into |parts| is a copy.
  g_autoptr(GUri) uri = g_uri_parse(text.c_str(), kParseFlags, &error);
  if (!uri)
    return false;

  const std::string scheme = ToLowerAscii(Text(g_uri_get_scheme(uri)));
  const char* raw_host = g_uri_get_host(uri);
  const SchemePort* host_scheme = FindHostScheme(scheme);
  if (host_scheme && (!raw_host || !*raw_host))
    return false;
  if (raw_host && !IsAcceptableHost(raw_host))
    return false;

  const std::string host = HostForUrl(ToLowerAscii(Text(raw_host)));
  const int port_number = g_uri_get_port(uri);
  std::string port;
  if (port_number >= 0 && !(host_scheme && host_scheme->port == port_number)) {
    port = std::to_string(port_number);
  }
  std::string path = Text(g_uri_get_path(uri));
  if (raw_host && path.empty())
    path = "/";
  const char* query = g_uri_get_query(uri);
  const char* fragment = g_uri_get_fragment(uri);
  const std::string user = Text(g_uri_get_user(uri));
  const char* password = g_uri_get_password(uri);

  std::string canonical = scheme + ":";
  if (raw_host)
    canonical += "//" + Authority(user, password, host, port);
  canonical += path;
  // Tested for null and not for emptiness, so an empty but present query keeps its '?' in the
  // href. The fragment is treated alike.
  if (query)
    canonical += "?" + std::string(query);
  if (fragment)
    canonical += "#" + std::string(fragment);

  parts.href = canonical;
  parts.scheme = scheme;
  parts.username = user;
  parts.password = Text(password);
  parts.host = host;
  parts.port = port;
  if (!host.empty()) {
    parts.origin =
        scheme + "://" + host + (port.empty() ? "" : ":" + port) + "/";
  }
  parts.path = path;
  parts.query = Text(query);
  parts.fragment = Text(fragment);
  return true;
}

bool CefCreateURL(const CefURLParts& parts, CefString& url) {
  url.clear();
  std::string text = parts.href.ToString();
  // A href that is not empty wins, and the other fields are then ignored.
  if (text.empty()) {
    const std::string scheme = parts.scheme.ToString();
    const std::string host = parts.host.ToString();
    if (scheme.empty())
      return false;
    text = scheme + ":";
    std::string path = parts.path.ToString();
    if (!host.empty()) {
      // The field cannot tell an empty password from a missing one, so empty counts as missing and
      // no colon is written.
      const std::string password = parts.password.ToString();
      text += "//" + Authority(parts.username.ToString(),
                               password.empty() ? nullptr : password.c_str(),
                               HostForUrl(host), parts.port.ToString());
      // Without the slash, host "a" and path "b" would run together as "//ab".
      if (!path.empty() && path.front() != '/')
        path.insert(path.begin(), '/');
    }
    text += path;
    if (!parts.query.empty())
      text += "?" + parts.query.ToString();
    if (!parts.fragment.empty())
      text += "#" + parts.fragment.ToString();
  }
  CefURLParts parsed;
  // Given or assembled, the text passes through the parser, so the result is in canonical form and
  // parts that do not make a valid URL fail.
  if (!CefParseURL(text, parsed))
    return false;
  url = parsed.href;
  return true;
}
