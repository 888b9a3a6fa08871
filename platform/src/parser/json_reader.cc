/*
 * Turns JSON text into a value in a single forward pass, without building a token list first.
 * Read() joins a Scanner, which checks the grammar, to a JsonValueBuilder, which stores what was
 * read. The scanner's loop alternates between reading a value and deciding what follows it, with a
 * stack of open containers telling it which bracket or key to expect. That stack and the builder's
 * frames must move together, so each container opened or closed here is reported there. The first
 * failure on either side ends the pass, and its reason is what the caller gets.
 */
#include "src/parser/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/parser/json_value_builder.h"

namespace {

// Multiplying this by a byte repeats it in all eight positions: times 0x22 it gives
// 0x2222222222222222.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// True when one of the eight bytes of |word| is |byte|.
bool HasByte(uint64_t word, unsigned char byte) {
  // Bytes equal to |byte| become zero. Taking 1 from a zero byte gives 0xFF, and its high bit
  // survives the masks. The borrow may also mark a 0x01 byte above it, but only when a real match
  // lies below, so the yes-or-no answer holds.
  const uint64_t x = word ^ (kOnes * byte);
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

// True when the eight bytes of |word| are plain string text: ASCII, no
// control character, no quote, no backslash.
bool IsPlainWord(uint64_t word) {
  // Non-ASCII text must go through Utf8Sequence(), so a word holding such a byte is not plain.
  if (word & kHighBits)
    return false;
  // A byte below 0x20 borrows when 0x20 is taken from it.
  if (((word - kOnes * 0x20) & ~word & kHighBits) != 0)
    return false;
  return !HasByte(word, '"') && !HasByte(word, '\\');
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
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

// Expects a code point up to 0x10FFFF that is not a surrogate, which Escape() ensures. U+20AC, for
// example, takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One pass over the text, feeding the builder; containers are kept on a
// stack of its own.
class Scanner {
 public:
  // The scanner keeps a view and a reference, so both the text and the builder must outlive it.
  Scanner(std::string_view json, bool trailing_commas, JsonValueBuilder& out)
      : json_(json), trailing_commas_(trailing_commas), out_(out) {}

  bool Run();
  const std::string& error() const { return error_; }

 private:
  enum class Open { kList, kDictionary };

  bool Fail(const char* reason);
  void SkipSpace();
  bool AtEnd() const { return pos_ >= json_.size(); }
  char Peek() const { return json_[pos_]; }

  // A value at the current position. A container is opened, not read:
  // |opened| then tells that its first item comes next.
  bool Value(bool& opened);
  // What follows a value: a comma, the end of its container or the text.
  bool AfterValue(bool& done);
  // The next member's key and colon, or the end of an empty dictionary.
  bool Key();
  bool String(std::string& text);
  bool Escape(std::string& text);
  bool Utf8Sequence(std::string& text);
  bool Number();
  bool Literal(const char* word, size_t size);

  const std::string_view json_;
  const bool trailing_commas_;
  JsonValueBuilder& out_;
  size_t pos_ = 0;
  std::vector<Open> open_;
  // Shared by keys and string values to reuse its memory. String() clears it, so the builder has
  // to be given the text before the next call.
  std::string text_;
  std::string error_;
};

// Returns false so that callers can fail in one statement. The first reason stays, which lets
// outer callers pass "" after an inner failure, and a reason from the builder goes before the one
// given here. The text {"a" 1} yields "':' expected at byte 5".
bool Scanner::Fail(const char* reason) {
  if (error_.empty()) {
    error_ = out_.error().empty()
                 ? std::string(reason) + " at byte " + std::to_string(pos_)
                 : out_.error();
  }
  return false;
}

void Scanner::SkipSpace() {
  while (!AtEnd() && IsSpace(Peek()))
    ++pos_;
}

bool Scanner::Run() {
  SkipSpace();
  if (AtEnd())
    return Fail("no value");
  for (;;) {
    bool opened = false;
    if (!Value(opened))
      return false;
    // The new container's first item is next, and for a dictionary Value() has already read its
    // key.
    if (opened)
      continue;
    bool done = false;
    if (!AfterValue(done))
      return false;
    if (done)
      return true;
    // |open_| cannot be empty here, because AfterValue() with no open container either sets |done|
    // or fails. After a comma a dictionary needs a key before its value; a list does not.
    if (open_.back() == Open::kDictionary && !Key())
      return false;
  }
}

bool Scanner::Value(bool& opened) {
  SkipSpace();
  if (AtEnd())
    return Fail("value expected");
  switch (Peek()) {
    case '[':
      ++pos_;
      if (!out_.start_array())
        return Fail("");
      // An empty container is closed on the spot and not pushed, so to Run() it is a finished
      // value like a number.
      SkipSpace();
      if (!AtEnd() && Peek() == ']') {
        ++pos_;
        return out_.end_array() || Fail("");
      }
      open_.push_back(Open::kList);
      opened = true;
      return true;
    case '{':
      ++pos_;
      if (!out_.start_object())
        return Fail("");
      SkipSpace();
      if (!AtEnd() && Peek() == '}') {
        ++pos_;
        return out_.end_object() || Fail("");
      }
      open_.push_back(Open::kDictionary);
      opened = true;
      // |opened| is already set, so once the key and colon are read, Run() goes straight to the
      // member's value.
      return Key();
    case '"':
      return String(text_) && (out_.string(text_) || Fail(""));
    case 't':
      return Literal("true", 4) && (out_.boolean(true) || Fail(""));
    case 'f':
      return Literal("false", 5) && (out_.boolean(false) || Fail(""));
    case 'n':
      return Literal("null", 4) && (out_.null() || Fail(""));
    default:
      // Whatever starts no other value is tried as a number, which reports "value expected" when
      // there is no digit.
      return Number();
  }
}

// Loops because closing a container finishes a value of its parent: after the 1 in "[[1]]", one
// call closes both lists and reaches the end of the text.
bool Scanner::AfterValue(bool& done) {
  for (;;) {
    SkipSpace();
    if (open_.empty()) {
      done = AtEnd();
      return done || Fail("text after the value");
    }
    if (AtEnd())
      return Fail("unterminated container");
    const bool list = open_.back() == Open::kList;
    const char close = list ? ']' : '}';
    const char c = Peek();
    if (c == ',') {
      ++pos_;
      SkipSpace();
      // With the option on, the ']' in "[1,]" falls through to the closing code. Otherwise the
      // next item is expected, and the bracket fails there. "[,]" is refused either way, since
      // Value() finds no item before the comma.
      if (!trailing_commas_ || AtEnd() || Peek() != close)
        return true;
    } else if (c != close) {
      return Fail(list ? "',' or ']' expected" : "',' or '}' expected");
    }
    ++pos_;  // the closing bracket
    open_.pop_back();
    if (!(list ? out_.end_array() : out_.end_object()))
      return Fail("");
  }
}

bool Scanner::Key() {
  SkipSpace();
  if (AtEnd() || Peek() != '"')
    return Fail("member name expected");
  if (!String(text_) || !out_.key(text_))
    return Fail("");
  SkipSpace();
  if (AtEnd() || Peek() != ':')
    return Fail("':' expected");
  ++pos_;
  return true;
}

bool Scanner::String(std::string& text) {
  text.clear();
  ++pos_;  // the opening quote
  const char* const data = json_.data();
  const size_t size = json_.size();
  for (;;) {
    // Plain stretches are copied whole, eight bytes tested at a time.
    const size_t from = pos_;
    uint64_t word;
    // The bound keeps the eight-byte load inside the text, and memcpy allows it at an unaligned
    // position.
    while (pos_ + sizeof(word) <= size) {
      std::memcpy(&word, data + pos_, sizeof(word));
      if (!IsPlainWord(word))
        break;
      pos_ += sizeof(word);
    }
    // Covers the last few bytes of the text, and the plain bytes ahead of the one that stopped the
    // word loop.
    while (pos_ < size) {
      const auto c = static_cast<unsigned char>(data[pos_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
        break;
      ++pos_;
    }
    text.append(data + from, pos_ - from);
    if (AtEnd())
      return Fail("unterminated string");
    const auto c = static_cast<unsigned char>(data[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      if (!Escape(text))
        return false;
    } else if (c < 0x20) {
      return Fail("control character in a string");
    } else if (!Utf8Sequence(text)) {
      return false;
    }
  }
}

bool Scanner::Escape(std::string& text) {
  ++pos_;  // the backslash
  if (AtEnd())
    return Fail("unterminated escape");
  const char c = json_[pos_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      text += c;
      return true;
    case 'b':
      text += '\b';
      return true;
    case 'f':
      text += '\f';
      return true;
    case 'n':
      text += '\n';
      return true;
    case 'r':
      text += '\r';
      return true;
    case 't':
      text += '\t';
      return true;
    case 'u':
      break;
    default:
      return Fail("unknown escape");
  }
  // Reads four hex digits and moves |pos_| past them only when all four are valid.
  auto hex4 = [this](char32_t& unit) {
    if (pos_ + 4 > json_.size())
      return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(json_[pos_ + i]);
      if (digit < 0)
        return false;
      unit = (unit << 4) | static_cast<char32_t>(digit);
    }
    pos_ += 4;
    return true;
  };
  char32_t unit = 0;
  if (!hex4(unit))
    return Fail("bad \\u escape");
  if (unit >= 0xDC00 && unit <= 0xDFFF)
    return Fail("unpaired surrogate");
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    char32_t low = 0;
    // Characters beyond U+FFFF are spelled as two escapes, so a high surrogate must be followed
    // directly by a low one.
    if (json_.substr(pos_, 2) != "\\u")
      return Fail("unpaired surrogate");
    pos_ += 2;
    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
      return Fail("unpaired surrogate");
    // Each half gives ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  AppendUtf8(text, unit);
  return true;
}

bool Scanner::Utf8Sequence(std::string& text) {
  const auto b0 = static_cast<unsigned char>(json_[pos_]);
  size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return Fail("invalid UTF-8");
  }
  if (pos_ + length > json_.size())
    return Fail("invalid UTF-8");
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(json_[pos_ + k]);
    if ((b & 0xC0) != 0x80)
      return Fail("invalid UTF-8");
    cp = (cp << 6) | (b & 0x3F);
  }
  // |min| catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
  // Surrogates and values past the end of Unicode have the right bit pattern too, so they are
  // tested here.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return Fail("invalid UTF-8");
  text.append(json_.data() + pos_, length);
  pos_ += length;
  return true;
}

// Walks the JSON grammar before converting, since std::from_chars alone would also accept forms
// such as "inf" or "01".
bool Scanner::Number() {
  const size_t start = pos_;
  if (!AtEnd() && Peek() == '-')
    ++pos_;
  if (AtEnd() || !IsDigit(Peek()))
    return Fail("value expected");
  // A leading zero stands alone, so "01" is read as 0 and AfterValue() then fails on the 1.
  if (Peek() == '0') {
    ++pos_;
  } else {
    while (!AtEnd() && IsDigit(Peek()))
      ++pos_;
  }
  bool integral = true;
  if (!AtEnd() && Peek() == '.') {
    integral = false;
    ++pos_;
    if (AtEnd() || !IsDigit(Peek()))
      return Fail("digit expected");
    while (!AtEnd() && IsDigit(Peek()))
      ++pos_;
  }
  if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
    integral = false;
    ++pos_;
    if (!AtEnd() && (Peek() == '+' || Peek() == '-'))
      ++pos_;
    if (AtEnd() || !IsDigit(Peek()))
      return Fail("digit expected");
    while (!AtEnd() && IsDigit(Peek()))
      ++pos_;
  }
  const char* const first = json_.data() + start;
  const char* const last = json_.data() + pos_;
  // An integer too large for int64_t, such as 9223372036854775808, is not an error but falls
  // through and is read as a double.
  if (integral) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last)
      return out_.number_integer(value) || Fail("");
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // A number beyond the range of a double, such as 1e400, is refused and does not become infinity.
  if (error != std::errc() || end != last || !std::isfinite(value))
    return Fail("number out of range");
  return out_.number_float(value) || Fail("");
}

// What follows the word is not looked at here; AfterValue() refuses the x in "truex".
bool Scanner::Literal(const char* word, size_t size) {
  if (json_.substr(pos_, size) != std::string_view(word, size))
    return Fail("value expected");
  pos_ += size;
  return true;
}

}  // namespace

// static
CefRefPtr<CefValue> JsonReader::Read(std::string_view json,
                                     cef_json_parser_options_t options,
                                     std::string* error) {
  JsonValueBuilder builder(kMaxDepth);
  Scanner scanner(json, (options & JSON_PARSER_ALLOW_TRAILING_COMMAS) != 0,
                  builder);
  CefRefPtr<CefValue> value = scanner.Run() ? builder.TakeResult() : nullptr;
  if (error) {
    if (value)
      error->clear();
    else
      *error = scanner.error().empty() ? "invalid JSON" : scanner.error();
  }
  return value;
}
