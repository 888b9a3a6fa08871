// One HTTP job on libcurl's easy interface.
//
// The one-shot requests here block the calling thread until libcurl is done;
// each uses its own easy handle and keeps no state between calls, so they
// may run on any thread (never on the UI thread, except the start-up probe
// that runs before any window exists).
#ifndef TRANSFER_TAVRI_CURL_H_
#define TRANSFER_TAVRI_CURL_H_

#include <list>
#include <string>
#include <utility>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

namespace client::tavri {

class TavriCurl : public CefBaseRefCounted {
 public:
  using FormFields = std::list<std::pair<std::string, std::string>>;

  // A one-shot request to |url| with |fields| (copied) as its form fields.
  TavriCurl(const CefString& url, const FormFields& fields);
  // A reachability probe of |host|.
  explicit TavriCurl(const std::string& host);

  // A multipart POST of the form fields followed by the file at |path| as
  // the part |field_name|. A URL without a scheme is sent over http. True
  // exactly when the transfer completed with status 200.
  bool UploadFile(const std::string& path, const char* field_name);

  // A GET of the url whose body is a multipart form of the form fields
  // followed by one empty part (so there is always a body). A URL without a
  // scheme is sent over http. Bounded by a short time-out, since nobody
  // waits for the answer. True exactly when the transfer completed with
  // status 200.
  bool SendGetRequest();

  // One transfer to the bare host; true when libcurl completed it, whatever
  // the HTTP status.
  bool ResolveHost();

 private:
  ~TavriCurl() override = default;

  CefString url_;
  FormFields form_fields_;
  std::string host_;

  IMPLEMENT_REFCOUNTING(TavriCurl);
};

}  // namespace client::tavri

#endif  // TRANSFER_TAVRI_CURL_H_
