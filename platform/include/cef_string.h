// Text as it crosses the platform API: UTF-16 storage, converted from and to
// UTF-8 std::string, which the system's own code uses inside.
//
// Invalid UTF-8 or unpaired surrogates become U+FFFD on conversion, so a
// conversion never fails and never loses the rest of the text.
#ifndef PLATFORM_INCLUDE_CEF_STRING_H_
#define PLATFORM_INCLUDE_CEF_STRING_H_

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class CefString {
 public:
  using char_type = char16_t;

  CefString() = default;
  CefString(const std::string& utf8);  // NOLINT(google-explicit-constructor)
  CefString(std::string_view utf8);    // NOLINT(google-explicit-constructor)
  CefString(const char* utf8);         // NOLINT(google-explicit-constructor)
  CefString(
      const std::u16string& utf16);     // NOLINT(google-explicit-constructor)
  CefString(std::u16string&& utf16);    // NOLINT(google-explicit-constructor)
  CefString(const char16_t* utf16);     // NOLINT(google-explicit-constructor)
  CefString(const std::wstring& wide);  // NOLINT(google-explicit-constructor)
  CefString(const wchar_t* wide);       // NOLINT(google-explicit-constructor)

  std::string ToString() const;
  std::wstring ToWString() const;
  const std::u16string& ToString16() const { return str_; }
  operator std::string() const { return ToString(); }  // NOLINT
  operator std::u16string() const { return str_; }     // NOLINT

  bool FromString(const std::string& utf8);
  bool FromString16(const std::u16string& utf16);

  const char16_t* c_str() const { return str_.c_str(); }
  size_t length() const { return str_.length(); }
  size_t size() const { return str_.size(); }
  bool empty() const { return str_.empty(); }
  void clear() { str_.clear(); }

  bool operator==(const CefString& other) const { return str_ == other.str_; }
  std::strong_ordering operator<=>(const CefString& other) const {
    return str_.compare(other.str_) <=> 0;
  }
  int compare(const CefString& other) const { return str_.compare(other.str_); }

 private:
  std::u16string str_;
};

std::ostream& operator<<(std::ostream& out, const CefString& str);

template <>
struct std::hash<CefString> {
  size_t operator()(const CefString& s) const noexcept {
    return std::hash<std::u16string>()(s.ToString16());
  }
};

namespace cef_string_util {

// Conversions shared by CefString and the rest of the platform layer.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
// Replaces every invalid sequence with U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

}  // namespace cef_string_util

#endif  // PLATFORM_INCLUDE_CEF_STRING_H_
