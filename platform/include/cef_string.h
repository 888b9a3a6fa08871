// Text as it crosses the platform API: UTF-16 storage, converted from and to
// UTF-8 std::string, which the system's own code uses inside. Copies share
// the text, which is never changed in place, so handing a long text on
// (values, tasks, callbacks) costs a reference count, not a copy; the
// count is atomic, so copies may live on different threads.
//
// Invalid UTF-8 or unpaired surrogates become U+FFFD on conversion, so a
// conversion never fails and never loses the rest of the text.
#ifndef PLATFORM_INCLUDE_CEF_STRING_H_
#define PLATFORM_INCLUDE_CEF_STRING_H_

#include <compare>
#include <cstddef>
#include <functional>
#include <memory>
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
  const std::u16string& ToString16() const { return text(); }
  operator std::string() const { return ToString(); }  // NOLINT
  operator std::u16string() const { return text(); }   // NOLINT

  bool FromString(const std::string& utf8);
  bool FromString16(const std::u16string& utf16);

  const char16_t* c_str() const { return text().c_str(); }
  size_t length() const { return text().length(); }
  size_t size() const { return text().size(); }
  bool empty() const { return text().empty(); }
  void clear() { str_.reset(); }

  bool operator==(const CefString& other) const {
    return str_ == other.str_ || text() == other.text();
  }
  std::strong_ordering operator<=>(const CefString& other) const {
    return text().compare(other.text()) <=> 0;
  }
  int compare(const CefString& other) const {
    return text().compare(other.text());
  }

 private:
  static std::shared_ptr<const std::u16string> Share(std::u16string&& text);
  const std::u16string& text() const {
    static const std::u16string kEmpty;
    return str_ ? *str_ : kEmpty;
  }

  // Null for the empty text.
  std::shared_ptr<const std::u16string> str_;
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
