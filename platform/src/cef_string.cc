#include "include/cef_string.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cef_string_util {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at |i|, advancing it; invalid input yields U+FFFD
// and consumes one byte so that decoding resynchronises on the next one.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

// The top bit of each of eight bytes: none is set in ASCII text.
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Widens the ASCII bytes at the start of |from| (up to |size|) into |to|;
// returns how many it took. It stops before the first byte that is not
// ASCII, or near the end, where the caller goes on byte by byte.
size_t WidenAscii(const char* from, size_t size, char16_t* to) {
  size_t done = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; done + 16 <= size; done += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    if (_mm_movemask_epi8(bytes) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                     _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done + 8),
                     _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; done + sizeof(uint64_t) <= size; done += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, from + done, sizeof(word));
    if ((word & kHighBits) != 0)
      break;
    for (size_t k = 0; k < sizeof(word); ++k)
      to[done + k] = static_cast<unsigned char>(from[done + k]);
  }
  return done;
}

// Narrows the ASCII units at the start of |from| into |to|, as WidenAscii
// widens them, up to the first unit that is not ASCII.
size_t NarrowAscii(const char16_t* from, size_t size, char* to) {
  size_t done = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; done + 16 <= size; done += 16) {
    const __m128i first =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    const __m128i second =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 8));
    const __m128i above = _mm_and_si128(_mm_or_si128(first, second), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)) != 0xFFFF)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                     _mm_packus_epi16(first, second));
  }
#endif
  for (; done < size && from[done] < 0x80; ++done)
    to[done] = static_cast<char>(from[done]);
  return done;
}

// Writes the UTF-8 bytes of |cp| at |to|; returns the end.
char* WriteUtf8(char* to, char32_t cp) {
  if (cp < 0x80) {
    *to++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *to++ = static_cast<char>(0xC0 | (cp >> 6));
    *to++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (cp >> 12));
    *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (cp >> 18));
    *to++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return to;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
    return;
  }
  cp -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (cp >> 10));
  out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  // A UTF-8 text never has more UTF-16 units than bytes.
  std::u16string out(utf8.size(), u'\0');
  char16_t* to = out.data();
  const char* const data = utf8.data();
  const size_t size = utf8.size();
  for (size_t i = 0; i < size;) {
    // Requests are mostly ASCII: runs of it go sixteen bytes at a time.
    const size_t ascii = WidenAscii(data + i, size - i, to);
    i += ascii;
    to += ascii;
    if (i == size)
      break;
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte < 0x80) {
      *to++ = byte;
      ++i;
      continue;
    }
    char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  const size_t size = utf16.size();
  // The ASCII start, often the whole text, goes first; the rest is sized
  // for its worst case (three bytes a unit; a pair's four bytes come from
  // two units).
  out.resize(size);
  const size_t ascii = NarrowAscii(utf16.data(), size, out.data());
  if (ascii == size)
    return out;
  out.resize(ascii + (size - ascii) * 3);
  char* to = out.data() + ascii;
  for (size_t i = ascii; i < size; ++i) {
    char32_t cp = utf16[i];
    if (cp < 0x80) {
      const size_t run = NarrowAscii(utf16.data() + i, size - i, to);
      to += run;
      i += run - 1;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < size &&
        utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    to = WriteUtf8(to, cp);
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

std::u16string WideToUtf16(std::wstring_view wide) {
  std::u16string out;
  out.reserve(wide.size());
  for (wchar_t c : wide) {
    auto cp = static_cast<char32_t>(c);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      cp = kReplacement;
    AppendUtf16(out, cp);
  }
  return out;
}

std::string SanitizeUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Valid stretches are copied whole; each invalid sequence becomes
  // U+FFFD.
  size_t valid_from = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t at = i;
    if (DecodeUtf8(utf8, i) != kReplacement ||
        utf8.substr(at, i - at) == "\xEF\xBF\xBD") {
      continue;
    }
    out.append(utf8.substr(valid_from, at - valid_from));
    out.append("\xEF\xBF\xBD");
    valid_from = i;
  }
  out.append(utf8.substr(valid_from));
  return out;
}

}  // namespace cef_string_util

// static
std::shared_ptr<const std::u16string> CefString::Share(std::u16string&& text) {
  if (text.empty())
    return nullptr;
  return std::make_shared<const std::u16string>(std::move(text));
}

CefString::CefString(const std::string& utf8)
    : str_(Share(cef_string_util::Utf8ToUtf16(utf8))) {}
CefString::CefString(std::string_view utf8)
    : str_(Share(cef_string_util::Utf8ToUtf16(utf8))) {}
CefString::CefString(const char* utf8)
    : str_(utf8 ? Share(cef_string_util::Utf8ToUtf16(utf8)) : nullptr) {}
CefString::CefString(const std::u16string& utf16)
    : str_(Share(std::u16string(utf16))) {}
CefString::CefString(std::u16string&& utf16) : str_(Share(std::move(utf16))) {}
CefString::CefString(const char16_t* utf16)
    : str_(utf16 ? Share(std::u16string(utf16)) : nullptr) {}
CefString::CefString(const std::wstring& wide)
    : str_(Share(cef_string_util::WideToUtf16(wide))) {}
CefString::CefString(const wchar_t* wide)
    : str_(wide ? Share(cef_string_util::WideToUtf16(wide)) : nullptr) {}

std::string CefString::ToString() const {
  return cef_string_util::Utf16ToUtf8(text());
}

std::wstring CefString::ToWString() const {
  std::wstring out;
  const std::string utf8 = ToString();
  for (size_t i = 0; i < utf8.size();) {
    // Re-decode the sanitised UTF-8; every sequence in it is valid.
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const int len = b0 < 0x80 ? 1 : (b0 < 0xE0 ? 2 : (b0 < 0xF0 ? 3 : 4));
    char32_t cp = len == 1 ? b0 : (b0 & (0x7F >> len));
    for (int k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += static_cast<wchar_t>(cp);
    i += len;
  }
  return out;
}

bool CefString::FromString(const std::string& utf8) {
  str_ = Share(cef_string_util::Utf8ToUtf16(utf8));
  return true;
}

bool CefString::FromString16(const std::u16string& utf16) {
  str_ = Share(std::u16string(utf16));
  return true;
}

std::ostream& operator<<(std::ostream& out, const CefString& str) {
  return out << str.ToString();
}
