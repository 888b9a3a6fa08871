// The demo service's pages, built into the executable from the files in
// tools/demo_service/pages (see embed_pages.cmake).
#ifndef TOOLS_DEMO_SERVICE_DEMO_PAGES_H_
#define TOOLS_DEMO_SERVICE_DEMO_PAGES_H_

#include <string_view>

namespace solvenda_demo {

// The text of pages/<file_name>; empty for an unknown name.
std::string_view EmbeddedPage(std::string_view file_name);

}  // namespace solvenda_demo

#endif  // TOOLS_DEMO_SERVICE_DEMO_PAGES_H_
