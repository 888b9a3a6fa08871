// CefURIEncode and CefURIDecode of cef_parser.h.
#include <string>
#include <string_view>

#include "include/cef_parser.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Punctuation that encodeURIComponent() leaves alone; never special in a URL
// component, so always safe to decode too.
constexpr std::string_view kUnreservedPunctuation = "-_.!~*'()";

bool IsAsciiAlphanumeric(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

bool IsUnreserved(unsigned char c) {
  return IsAsciiAlphanumeric(c) ||
         kUnreservedPunctuation.find(static_cast<char>(c)) !=
             std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The byte of the "%XX" escape at |i|; -1 when there is none.
int EscapedByte(std::string_view s, size_t i) {
  if (i + 2 >= s.size() || s[i] != '%')
    return -1;
  const int high = HexValue(s[i + 1]);
  const int low = HexValue(s[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Whether an escaped ASCII byte may be decoded under |rules|.
bool MayDecodeAscii(unsigned char c, int rules) {
  if (IsUnreserved(c))
    return true;
  if (c < 0x20 || c == 0x7F)
    return false;
  if (c == ' ')
    return rules & UU_SPACES;
  if (c == '/' || c == '\\')
    return rules & UU_PATH_SEPARATORS;
  return rules & UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS;
}

// The number of bytes of the UTF-8 sequence that |lead| starts; 0 when it
// cannot start one.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

// Decodes the run of escapes at |i| that spells one valid UTF-8 character
// into |out|; returns the characters of input used, 0 when it is not one.
size_t DecodeEscapedUtf8(std::string_view s, size_t i, std::string* out) {
  const size_t length =
      Utf8Length(static_cast<unsigned char>(EscapedByte(s, i)));
  if (length == 0)
    return 0;
  std::string bytes;
  for (size_t k = 0; k < length; ++k) {
    const int byte = EscapedByte(s, i + 3 * k);
    if (byte < 0)
      return 0;
    bytes.push_back(static_cast<char>(byte));
  }
  // Sanitising changes exactly the sequences that are not valid UTF-8
  // (overlong forms, surrogates, bad continuation bytes).
  if (cef_string_util::SanitizeUtf8(bytes) != bytes)
    return 0;
  out->append(bytes);
  return 3 * length;
}

}  // namespace

CefString CefURIEncode(const CefString& text, bool use_plus) {
  const std::string utf8 = text.ToString();
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      out.push_back(c);
    } else if (use_plus && c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    }
  }
  return CefString(out);
}

CefString CefURIDecode(const CefString& text,
                       bool convert_to_utf8,
                       cef_uri_unescape_rule_t rules) {
  if (rules == UU_NONE)
    return text;
  const std::string in = text.ToString();
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (c == '+' && (rules & UU_REPLACE_PLUS_WITH_SPACE)) {
      out.push_back(' ');
      ++i;
      continue;
    }
    const int byte = EscapedByte(in, i);
    if (byte >= 0 && byte < 0x80 &&
        MayDecodeAscii(static_cast<unsigned char>(byte), rules)) {
      out.push_back(static_cast<char>(byte));
      i += 3;
      continue;
    }
    if (byte >= 0x80) {
      if (const size_t used = DecodeEscapedUtf8(in, i, &out)) {
        i += used;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return CefString(out);
}
