/*
 * Checks a user agent string against the header grammar with a small hand-written reader, and
 * mends blanks next to a slash. The Read functions share the cursor |pos|: each moves it past what
 * it has read and the next goes on from there. EngineUserAgent checks the text as given, and only
 * when that fails checks a mended copy.
 */
#include "src/browser/user_agent_header.h"

#include <cstring>

namespace platform {
namespace {

bool IsTokenChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7F)
    return false;
  return std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Reads a token at |pos|; false when there is none.
bool ReadToken(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && IsTokenChar(text[pos]))
    ++pos;
  return pos > start;
}

bool ReadProduct(std::string_view text, size_t& pos) {
  if (!ReadToken(text, pos))
    return false;
  if (pos < text.size() && text[pos] == '/') {
    // Once there is a slash, a version must follow: "App" passes, "App/" does not.
    ++pos;
    return ReadToken(text, pos);
  }
  return true;
}

// A comment with nested comments and quoted pairs; |pos| is at "(".
bool ReadComment(std::string_view text, size_t& pos) {
  int depth = 0;
  while (pos < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Steps past the bracket before the depth test, so that on success |pos| is just after the
      // comment. "(a(b)c)" goes through the depths 1, 2, 1, 0.
      ++pos;
      if (--depth == 0)
        return true;
      continue;
    } else if (c == '\\') {
      // Skips the backslash here and the character after it at the end of the loop, so "\)" does
      // not close the comment.
      ++pos;
      if (pos >= text.size())
        return false;
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      return false;
    }
    ++pos;
  }
  return false;
}

std::string WithoutBlanksAroundSlashes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsBlank(text[i])) {
      size_t next = i;
      while (next < text.size() && IsBlank(text[next]))
        ++next;
      const bool before_slash = next < text.size() && text[next] == '/';
      const bool after_slash = !out.empty() && out.back() == '/';
      if (before_slash || after_slash) {
        // The loop's increment then lands on the first character after the blanks. "My App / 1.0"
        // becomes "My App/1.0"; the blank after "My" touches no slash and stays.
        i = next - 1;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

bool IsValidUserAgentHeader(std::string_view value) {
  size_t pos = 0;
  if (!ReadProduct(value, pos))
    return false;
  while (pos < value.size()) {
    if (!IsBlank(value[pos]))
      return false;
    while (pos < value.size() && IsBlank(value[pos]))
      ++pos;
    // Blanks must lead to another item, so a trailing blank makes the value invalid.
    if (pos == value.size())
      return false;
    const bool ok =
        value[pos] == '(' ? ReadComment(value, pos) : ReadProduct(value, pos);
    if (!ok)
      return false;
  }
  return true;
}

std::string EngineUserAgent(const std::string& user_agent) {
  if (user_agent.empty() || IsValidUserAgentHeader(user_agent))
    return user_agent;
  std::string nearest = WithoutBlanksAroundSlashes(user_agent);
  return IsValidUserAgentHeader(nearest) ? nearest : std::string();
}

}  // namespace platform
