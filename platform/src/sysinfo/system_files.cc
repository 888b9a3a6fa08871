/*
 * Loads whole files through GLib and trims text; failures come back as empty strings.
 */
#include "src/sysinfo/system_files.h"

#include <glib.h>

#include "src/glib/g_unique_ptr.h"

std::string ReadSystemFile(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
    return {};
  GUniqueChars owned(contents);
  // The explicit length keeps zero bytes inside the contents.
  return std::string(owned.get(), length);
}

std::string ReadSystemValue(const std::string& path) {
  const std::string text = ReadSystemFile(path);
  const std::string_view view(text);
  // Without a line end, find gives npos and substr takes the whole text.
  return std::string(TrimBlanks(view.substr(0, view.find('\n'))));
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  // A non-blank exists here, so the second search succeeds.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
