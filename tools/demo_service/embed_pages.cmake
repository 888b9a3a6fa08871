# Writes OUTPUT, a C++ source that holds every page of PAGES_DIR as a string,
# so that the demo service is one self-contained executable.
file(GLOB _pages RELATIVE ${PAGES_DIR} ${PAGES_DIR}/*.html)
list(SORT _pages)
set(_lookups "")
foreach(_page IN LISTS _pages)
  file(READ ${PAGES_DIR}/${_page} _text)
  string(FIND "${_text}" ")page\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_page} holds the raw-string delimiter )page\"")
  endif()
  string(APPEND _lookups
         "  if (file_name == \"${_page}\")\n    return R\"page(${_text})page\";\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from tools/demo_service/pages by embed_pages.cmake.
#include \"tools/demo_service/demo_pages.h\"

namespace solvenda_demo {

std::string_view EmbeddedPage(std::string_view file_name) {
${_lookups}  return {};
}

}  // namespace solvenda_demo
")
# Unchanged pages leave the source untouched, so nothing rebuilds.
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
