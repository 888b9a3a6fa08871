/*
 * Turns requests, answers and gamma ramps into single lines of text and back. Building joins the
 * fields with single blanks; parsing eats a string_view from the front, with ReadNumber taking one
 * number and its separator at a time. A ramp set of size 2 reads "<crtc> 2 r0 r1 g0 g1 b0 b1", so
 * the size must be known before the channels can be told apart.
 */
#include "src/display/gamma_wire.h"

#include <charconv>
#include <limits>

namespace platform::gamma_wire {
namespace {

// Reads one decimal number and the blank after it (or the end).
template <typename Number>
bool ReadNumber(std::string_view& text, Number& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars() accepts no leading blank or plus sign and reports a value too large for Number,
  // so 65536 is refused for a uint16_t level.
  auto [next, ec] = std::from_chars(begin, end, out);
  if (ec != std::errc() || next == begin)
    return false;
  if (next != end) {
    if (*next != ' ')
      return false;
    ++next;
  }
  text.remove_prefix(static_cast<size_t>(next - begin));
  return true;
}

void AppendChannel(std::string& out, const std::vector<uint16_t>& levels) {
  for (uint16_t level : levels) {
    out += ' ';
    out += std::to_string(level);
  }
}

bool ReadChannel(std::string_view& text,
                 size_t size,
                 std::vector<uint16_t>& levels) {
  levels.resize(size);
  for (uint16_t& level : levels) {
    if (!ReadNumber(text, level))
      return false;
  }
  return true;
}

}  // namespace

std::string BuildLine(std::string_view verb,
                      uint64_t seq,
                      std::string_view rest) {
  std::string line(verb);
  line += ' ';
  line += std::to_string(seq);
  if (!rest.empty()) {
    line += ' ';
    line += rest;
  }
  return line;
}

std::optional<Line> ParseLine(std::string_view text) {
  // "ok 7 5 2" gives the verb "ok", seq 7 and the rest "5 2".
  const size_t blank = text.find(' ');
  if (blank == 0 || blank == std::string_view::npos)
    return std::nullopt;
  Line line;
  line.verb = std::string(text.substr(0, blank));
  text.remove_prefix(blank + 1);
  if (!ReadNumber(text, line.seq))
    return std::nullopt;
  line.rest = std::string(text);
  return line;
}

std::string EncodeRamps(const CefGammaRamps& ramps) {
  std::string out =
      std::to_string(ramps.crtc) + ' ' + std::to_string(ramps.size());
  AppendChannel(out, ramps.red);
  AppendChannel(out, ramps.green);
  AppendChannel(out, ramps.blue);
  return out;
}

bool DecodeRamps(std::string_view text, CefGammaRamps& ramps) {
  CefGammaRamps decoded;
  size_t size = 0;
  // The size is bounded before ReadChannel allocates by it.
  if (!ReadNumber(text, decoded.crtc) || !ReadNumber(text, size) || size == 0 ||
      size > kMaxRampSize) {
    return false;
  }
  // Size 2 needs six levels; a seventh leaves text behind and the set is refused.
  if (!ReadChannel(text, size, decoded.red) ||
      !ReadChannel(text, size, decoded.green) ||
      !ReadChannel(text, size, decoded.blue) || !text.empty()) {
    return false;
  }
  ramps = std::move(decoded);
  return true;
}

}  // namespace platform::gamma_wire
