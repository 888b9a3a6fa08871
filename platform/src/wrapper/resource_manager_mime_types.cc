/*
 * Picks a MIME type by cutting a path down to its last name, then to the text after that name's
 * last dot, and searching a fixed table for it in lower case.
 */
#include "src/wrapper/resource_manager_mime_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::resource_path {

namespace {

// Keys must be lower case, since the lookup lowers only the extension. The size must equal the
// number of rows: a spare row would hold empty strings and match a name that ends in a dot.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kTypes =
    {{
        {"css", "text/css"},          {"gif", "image/gif"},
        {"htm", "text/html"},         {"html", "text/html"},
        {"ico", "image/x-icon"},      {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},        {"js", "text/javascript"},
        {"json", "application/json"}, {"map", "application/json"},
        {"mjs", "text/javascript"},   {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},         {"otf", "font/otf"},
        {"pdf", "application/pdf"},   {"png", "image/png"},
        {"svg", "image/svg+xml"},     {"ttf", "font/ttf"},
        {"txt", "text/plain"},        {"wasm", "application/wasm"},
        {"wav", "audio/wav"},         {"webm", "video/webm"},
        {"webp", "image/webp"},       {"woff", "font/woff"},
        {"woff2", "font/woff2"},      {"xhtml", "application/xhtml+xml"},
        {"xml", "application/xml"},
    }};

}  // namespace

std::string MimeTypeForPath(std::string_view path) {
  // Cutting at the slash first keeps dots in folder names out: "v1.2/readme" has no extension.
  const size_t slash = path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return "application/octet-stream";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : kTypes) {
    if (known == extension)
      return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace platform::resource_path
