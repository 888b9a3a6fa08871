// The scheme "local" with the host "ppt": "local://ppt/" followed by a file
// path answers with that file's bytes (always as "image/png"), for the
// classroom page to show files of the user's disk. Only frames of trusted
// origins (trusted_origin.h) are answered, judged by the frame that asks:
// the platform refuses every other frame's request, of any kind, before
// the handler or a cache sees it.
//
// Threading: RegisterSchemeHandlers on the UI thread after CefInitialize;
// |on_ready| is posted to the UI thread; the handlers run on the platform's
// resource worker thread.
#ifndef HANDLER_LOCAL_SCHEME_H_
#define HANDLER_LOCAL_SCHEME_H_

#include "include/base/cef_callback.h"

namespace client::scheme_local {

// Registers the handler and keeps the scheme to the trusted origins as they
// are now. |on_ready| follows once windows made from then on are guarded
// from their first request (earlier ones are served only while every frame
// they show is trusted).
void RegisterSchemeHandlers(base::OnceClosure on_ready);

}  // namespace client::scheme_local

#endif  // HANDLER_LOCAL_SCHEME_H_
