// The scheme hooks of cef_testing.h.
#include "include/cef_testing.h"
#include "src/browser/web_context.h"

void CefClearSchemeFrameOriginsForTesting() {
  if (platform::WebContext* context = platform::WebContext::Get())
    context->frame_guard().Clear();
}
