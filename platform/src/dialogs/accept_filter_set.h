// Turns accept filters (".png", "image/*", "Images|.png;.jpg",
// "tavri#ppt", "ppt") into the GtkFileFilters of a chooser: one per entry,
// after one that accepts everything the entries accept.
//
// Threading: UI thread (GTK objects).
#ifndef PLATFORM_SRC_DIALOGS_ACCEPT_FILTER_SET_H_
#define PLATFORM_SRC_DIALOGS_ACCEPT_FILTER_SET_H_

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"

namespace platform {

// What one filter entry stands for.
struct AcceptRule {
  std::string name;
  std::vector<std::string> patterns;  // "*.png"
  std::vector<std::string> mime_types;
};

// An entry that stands for nothing (empty text, only separators) gives a
// rule without patterns or types.
AcceptRule ParseAcceptFilter(const std::string& entry);

// The filters to add, in order; empty when no entry stands for anything.
std::vector<GRefPtr<GtkFileFilter>> BuildFileFilters(
    const std::vector<std::string>& entries);

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_ACCEPT_FILTER_SET_H_
