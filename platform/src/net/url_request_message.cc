/*
 * Checks a CefRequest piece by piece and assembles the libsoup message from it. BuildSoupMessage
 * takes the URL, method, headers and body in that order and stops at the first one refused, so the
 * error names the earliest problem. Helpers with an error parameter fill it themselves when they
 * fail; for the others the caller picks the number. The body is gathered whole in memory, file
 * contents included, before it is attached.
 */
#include "src/net/url_request_message.h"

#include <cstring>

#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"
#include "src/net/net_error_mapping.h"

namespace platform::net {
namespace {

bool IsTokenChar(unsigned char c) {
  // Zero is excluded by hand because strchr also finds the terminator of its string, so a NUL
  // would count as a token character.
  return g_ascii_isalnum(c) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c));
}

bool IsSafeHeaderValue(const std::string& value) {
  // The explicit length keeps the NUL in the set; built from the literal alone, the string would
  // end after the line feed.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool IsHttpScheme(const char* scheme) {
  return scheme && (g_ascii_strcasecmp(scheme, "http") == 0 ||
                    g_ascii_strcasecmp(scheme, "https") == 0);
}

GUniquePtr<GUri> ParseUrl(const std::string& url, cef_errorcode_t* error) {
  GErrorHolder parse_error;
  GUniquePtr<GUri> uri(g_uri_parse(url.c_str(),
                                   static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS),
                                   parse_error.out()));
  if (!uri) {
    *error = ERR_INVALID_URL;
    return nullptr;
  }
  // Tested before the host, so a file URL without a host gives ERR_UNKNOWN_URL_SCHEME, not
  // ERR_INVALID_URL.
  if (!IsHttpScheme(g_uri_get_scheme(uri.get()))) {
    *error = ERR_UNKNOWN_URL_SCHEME;
    return nullptr;
  }
  const char* host = g_uri_get_host(uri.get());
  if (!host || !*host) {
    *error = ERR_INVALID_URL;
    return nullptr;
  }
  return uri;
}

bool AppendFile(const std::string& path,
                std::string* body,
                cef_errorcode_t* error) {
  GErrorHolder read_error;
  gchar* contents = nullptr;
  gsize length = 0;
  // Failures come in the G_FILE_ERROR domain, so a missing file maps to ERR_FILE_NOT_FOUND.
  if (!g_file_get_contents(path.c_str(), &contents, &length,
                           read_error.out())) {
    *error = NetErrorFromGError(read_error.get(), ErrorContext());
    return false;
  }
  GUniqueChars owned(contents);
  // The length is passed along so that zero bytes in the file do not end the copy.
  body->append(owned.get(), length);
  return true;
}

bool AppendElement(CefRefPtr<CefPostDataElement> element,
                   std::string* body,
                   cef_errorcode_t* error) {
  switch (element->GetType()) {
    case PDE_TYPE_BYTES: {
      const size_t offset = body->size();
      // Grows the body first so the element can write in place: 4 bytes added to 10 resize it to
      // 14 and land at offset 10.
      body->resize(offset + element->GetBytesCount());
      element->GetBytes(element->GetBytesCount(), body->data() + offset);
      return true;
    }
    case PDE_TYPE_FILE:
      return AppendFile(element->GetFile().ToString(), body, error);
    case PDE_TYPE_EMPTY:
      return true;
  }
  return true;
}

bool AppendHeaders(CefRefPtr<CefRequest> request, SoupMessage* message) {
  CefRequest::HeaderMap headers;
  request->GetHeaderMap(headers);
  SoupMessageHeaders* out = soup_message_get_request_headers(message);
  for (const auto& [name, value] : headers) {
    const std::string key = name.ToString();
    const std::string text = value.ToString();
    if (!IsHttpToken(key) || !IsSafeHeaderValue(text))
      return false;
    // Appends instead of replacing, so a name that occurs twice in the map is sent with both
    // values.
    soup_message_headers_append(out, key.c_str(), text.c_str());
  }
  return true;
}

}  // namespace

bool IsHttpToken(const std::string& text) {
  if (text.empty())
    return false;
  // "X-Id" passes, while "X Id" fails at the space; bytes above 127 fail as well.
  for (unsigned char c : text) {
    if (!IsTokenChar(c))
      return false;
  }
  return true;
}

bool ReadPostDataBody(CefRefPtr<CefPostData> post_data,
                      std::string* body,
                      cef_errorcode_t* error) {
  CefPostData::ElementVector elements;
  post_data->GetElements(elements);
  // |body| is added to, not cleared, and after a failure still holds the bytes of the elements
  // before the failing one.
  for (const auto& element : elements) {
    if (!AppendElement(element, body, error))
      return false;
  }
  return true;
}

BuiltMessage BuildSoupMessage(CefRefPtr<CefRequest> request) {
  BuiltMessage built;
  GUniquePtr<GUri> uri = ParseUrl(request->GetURL().ToString(), &built.error);
  if (!uri)
    return built;
  const std::string method = request->GetMethod().ToString();
  if (!IsHttpToken(method)) {
    built.error = ERR_METHOD_NOT_SUPPORTED;
    return built;
  }
  GRefPtr<SoupMessage> message = GRefPtr<SoupMessage>::Adopt(
      soup_message_new_from_uri(method.c_str(), uri.get()));
  if (!AppendHeaders(request, message.get())) {
    built.error = ERR_INVALID_ARGUMENT;
    return built;
  }
  if (CefRefPtr<CefPostData> post_data = request->GetPostData()) {
    std::string body;
    if (!ReadPostDataBody(post_data, &body, &built.error))
      return built;
    built.body_size = static_cast<int64_t>(body.size());
    GUniquePtr<GBytes> bytes(g_bytes_new(body.data(), body.size()));
    // The content type stays whatever the request's headers say.
    soup_message_set_request_body_from_bytes(message.get(), nullptr,
                                             bytes.get());
  }
  // Handed over last, so each earlier return carries an error and a null message, which is what
  // the caller tests.
  built.message = std::move(message);
  return built;
}

}  // namespace platform::net
