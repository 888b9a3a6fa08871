/*
 * Turns a page's accept entries into GTK file filters. ParseAcceptFilter splits an entry into a
 * name and pieces, and AddPiece sorts each piece into glob patterns or MIME types.
 * BuildFileFilters then makes one filter for each usable rule and, when there are several, puts a
 * combined one in front.
 */
#include "src/dialogs/accept_filter_set.h"

#include <glib.h>

#include <string_view>

namespace platform {
namespace {

// Pages mark the filters meant for the client's own chooser this way.
constexpr std::string_view kClientMarker = "tavri#";

std::string Trim(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos)
    return {};
  const size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

// Pieces are trimmed and empty ones dropped, so "a; ;b" gives "a" and "b". The loop ends because
// start moves past the text's size after the last piece, even when the text ends in a separator.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string piece = Trim(text.substr(start, end - start));
    if (!piece.empty())
      pieces.push_back(std::move(piece));
    start = end + 1;
  }
  return pieces;
}

// Case-insensitive glob of an extension, so that ".JPG" files show too.
std::string PatternForExtension(std::string_view extension) {
  // "jpg" becomes "*.[jJ][pP][gG]" and "mp3" becomes "*.[mM][pP]3". Characters without case are
  // copied as they are, except glob characters, so "a*" becomes "*.[aA][*]".
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    if (lower == upper) {
      // '*', '?' and '[' would widen the glob: taken literally.
      if (c == '*' || c == '?' || c == '[' || c == ']')
        pattern += std::string("[") + c + "]";
      else
        pattern += c;
      continue;
    }
    pattern += std::string("[") + lower + upper + "]";
  }
  return pattern;
}

void AddPiece(std::string piece, AcceptRule& rule) {
  if (piece.starts_with(kClientMarker))
    piece = Trim(std::string_view(piece).substr(kClientMarker.size()));
  if (piece.empty())
    return;
  if (piece.find('/') != std::string::npos) {
    for (char& c : piece)
      c = g_ascii_tolower(c);
    rule.mime_types.push_back(piece);
    return;
  }
  if (piece.starts_with('.')) {
    if (piece.size() > 1)
      rule.patterns.push_back(PatternForExtension(piece.substr(1)));
    return;
  }
  if (piece == "image" || piece == "audio" || piece == "video") {
    rule.mime_types.push_back(piece + "/*");
    return;
  }
  rule.patterns.push_back(PatternForExtension(piece));
}

}  // namespace

// "Pictures|.png;image/jpeg" gives the name "Pictures", the pattern "*.[pP][nN][gG]" and the MIME
// type "image/jpeg". Without a bar the whole entry serves as both list and name, so ".png" is
// shown as ".png".
AcceptRule ParseAcceptFilter(const std::string& entry) {
  AcceptRule rule;
  std::string_view list = entry;
  const size_t bar = entry.find('|');
  if (bar != std::string::npos) {
    rule.name = Trim(std::string_view(entry).substr(0, bar));
    list = std::string_view(entry).substr(bar + 1);
  }
  for (std::string& piece : Split(list, ';'))
    AddPiece(std::move(piece), rule);
  // The marker is for the client, not for the user who picks a filter.
  if (rule.name.empty())
    rule.name = Trim(entry);
  if (rule.name.starts_with(kClientMarker))
    rule.name = Trim(std::string_view(rule.name).substr(kClientMarker.size()));
  return rule;
}

std::vector<GRefPtr<GtkFileFilter>> BuildFileFilters(
    const std::vector<std::string>& entries) {
  std::vector<AcceptRule> rules;
  for (const std::string& entry : entries) {
    AcceptRule rule = ParseAcceptFilter(entry);
    // An entry that yields neither a pattern nor a type, such as "Pictures|", is dropped, as its
    // filter would match no file.
    if (!rule.patterns.empty() || !rule.mime_types.empty())
      rules.push_back(std::move(rule));
  }
  std::vector<GRefPtr<GtkFileFilter>> filters;
  if (rules.empty())
    return filters;
  // With a single rule a combined filter would only repeat it. With several, it goes first in the
  // list and accepts whatever any of the rules accepts.
  if (rules.size() > 1) {
    GRefPtr<GtkFileFilter> all =
        GRefPtr<GtkFileFilter>::Ref(gtk_file_filter_new());
    gtk_file_filter_set_name(all.get(), "All supported files");
    for (const AcceptRule& rule : rules) {
      for (const std::string& pattern : rule.patterns)
        gtk_file_filter_add_pattern(all.get(), pattern.c_str());
      for (const std::string& type : rule.mime_types)
        gtk_file_filter_add_mime_type(all.get(), type.c_str());
    }
    filters.push_back(std::move(all));
  }
  for (const AcceptRule& rule : rules) {
    GRefPtr<GtkFileFilter> filter =
        GRefPtr<GtkFileFilter>::Ref(gtk_file_filter_new());
    gtk_file_filter_set_name(filter.get(), rule.name.c_str());
    for (const std::string& pattern : rule.patterns)
      gtk_file_filter_add_pattern(filter.get(), pattern.c_str());
    for (const std::string& type : rule.mime_types)
      gtk_file_filter_add_mime_type(filter.get(), type.c_str());
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace platform
