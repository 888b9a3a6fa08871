// CefBase64Encode and CefBase64Decode of cef_parser.h: a strict decoder, since
// GLib's skips characters outside the alphabet instead of refusing them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_parser.h"

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotBase64 = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // Value-initialised entries are 0, which is the code of 'A', so each slot is first marked as
  // outside the alphabet.
  for (auto& entry : table)
    entry = kNotBase64;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();

// The text without its '=' padding; false when the padding is misplaced.
bool StripPadding(std::string& text) {
  // Padding comes off whole groups of four only: "QQ==" becomes "QQ", while "QQ=" keeps its '='
  // and is refused below. Unpadded "QQ" passes as it is.
  if (text.size() % 4 == 0) {
    for (int i = 0; i < 2 && !text.empty() && text.back() == '='; ++i)
      text.pop_back();
  }
  // "A===" loses two signs and is refused for the third. A remainder of one character carries 6
  // bits, too few for a byte.
  return text.find('=') == std::string::npos && text.size() % 4 != 1;
}

}  // namespace

CefString CefBase64Encode(const void* data, size_t data_size) {
  if (!data || data_size == 0)
    return CefString();
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string out;
  out.reserve((data_size + 2) / 3 * 4);
  for (size_t i = 0; i < data_size; i += 3) {
    const size_t n = std::min<size_t>(3, data_size - i);
    // The bytes fill a 24-bit group from the top, and missing ones stay zero. The single byte 0x4D
    // gives 0x4D0000, whose first two sextets are 19 and 16, so the output is "TQ==".
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (n > 1)
      group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (n > 2)
      group |= bytes[i + 2];
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back(n > 2 ? kAlphabet[group & 0x3F] : '=');
  }
  return CefString(out);
}

CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data) {
  std::string text = data.ToString();
  if (text.empty() || !StripPadding(text))
    return nullptr;
  std::vector<uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int bit_count = 0;
  for (char c : text) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes.
    const int8_t sextet = kDecodeTable[static_cast<unsigned char>(c)];
    if (sextet == kNotBase64)
      return nullptr;
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> bit_count));
      // Dropping the bits already written leaves fewer than 8, so the shift cannot overflow.
      bits &= (1u << bit_count) - 1;
    }
  }
  return CefBinaryValue::Create(out.data(), out.size());
}
