/*
 * Builds CSS text from colours and font lists. A font list is cut at its last comma: the part
 * after it yields the size and style declarations, the part before it the family names, which are
 * filtered and quoted. A missing or unreadable size makes the whole result empty.
 */
#include "src/views/css_text.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace platform::views {
namespace {

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Letters, digits, blanks and '-' only.
std::string SafeFamily(const std::string& family) {
  std::string safe;
  for (char c : family) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-')
      safe += c;
  }
  // Dropping quotes, semicolons and braces is what lets the caller put the name between quotes:
  // Foo"; } becomes Foo.
  return Trim(safe);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  // Repeated separators give empty parts, which the callers pass over; an empty text gives no
  // parts at all.
  while (std::getline(stream, part, separator))
    parts.push_back(Trim(part));
  return parts;
}

// "12px" → 12; 0 when it is not a pixel size.
int PixelSize(const std::string& token) {
  if (token.size() < 3 || token.compare(token.size() - 2, 2, "px") != 0)
    return 0;
  int size = 0;
  for (size_t i = 0; i + 2 < token.size(); ++i) {
    // Checking the size before each further digit keeps the multiplication far from overflowing an
    // int, however long the digit string is.
    if (!std::isdigit(static_cast<unsigned char>(token[i])) || size > 10000)
      return 0;
    size = size * 10 + (token[i] - '0');
  }
  return size;
}

std::string StyleDeclarations(const std::string& styles_and_size, int* size) {
  std::string declarations;
  for (const std::string& token : Split(styles_and_size, ' ')) {
    std::string lower;
    for (char c : token)
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Matching ignores case, unknown words are skipped, and the last valid size wins.
    if (lower == "bold")
      declarations += " font-weight: bold;";
    else if (lower == "italic")
      declarations += " font-style: italic;";
    else if (const int px = PixelSize(lower); px > 0)
      *size = px;
  }
  return declarations;
}

}  // namespace

std::string ColorToCss(cef_color_t color) {
  char text[48];
  // Alpha is scaled from 0–255 to 0–1: 0x80FF0000 gives rgba(255,0,0,0.502).
  std::snprintf(text, sizeof(text), "rgba(%u,%u,%u,%.3f)", (color >> 16) & 0xFF,
                (color >> 8) & 0xFF, color & 0xFF,
                ((color >> 24) & 0xFF) / 255.0);
  return text;
}

std::string FontListToCss(const std::string& font_list) {
  // "Arial, Helvetica, Bold 14px" gives font-family: "Arial", "Helvetica"; font-size: 14px;
  // font-weight: bold;
  const size_t last_comma = font_list.rfind(',');
  if (last_comma == std::string::npos)
    return std::string();
  int size = 0;
  const std::string styles =
      StyleDeclarations(font_list.substr(last_comma + 1), &size);
  if (size == 0)
    return std::string();
  std::string families;
  for (const std::string& family :
       Split(font_list.substr(0, last_comma), ',')) {
    const std::string safe = SafeFamily(family);
    if (safe.empty())
      continue;
    families += (families.empty() ? "\"" : ", \"") + safe + "\"";
  }
  std::string css;
  // If no family survives the filter, the size and styles are still returned, and the final trim
  // removes the leading blank.
  if (!families.empty())
    css += "font-family: " + families + ";";
  css += " font-size: " + std::to_string(size) + "px;" + styles;
  return Trim(css);
}

}  // namespace platform::views
