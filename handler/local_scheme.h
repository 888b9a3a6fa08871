// The scheme "local" with the host "ppt": "local://ppt/" followed by a file
// path answers with that file's bytes (always as "image/png"), for the
// classroom page to show files of the user's disk. Only pages of trusted
// origins are answered.
//
// Threading: RegisterSchemeHandlers on the UI thread after CefInitialize;
// the handlers run on the platform's resource worker thread.
#ifndef HANDLER_LOCAL_SCHEME_H_
#define HANDLER_LOCAL_SCHEME_H_

namespace client::scheme_local {

void RegisterSchemeHandlers();

}  // namespace client::scheme_local

#endif  // HANDLER_LOCAL_SCHEME_H_
