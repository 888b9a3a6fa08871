// CefResponse as resource handlers fill it and URL requests report it.
//
// Threading: one thread at a time (see cef_response.h). A read-only
// response ignores every change.
#ifndef PLATFORM_SRC_NET_CEF_RESPONSE_IMPL_H_
#define PLATFORM_SRC_NET_CEF_RESPONSE_IMPL_H_

#include "include/cef_response.h"

// Holds the parts of a response as plain values, without a lock, and fixes at construction whether
// they may change. Setters return nothing, so a caller learns that a change was ignored only by
// asking IsReadOnly first.
class CefResponseImpl : public CefResponse {
 public:
  explicit CefResponseImpl(bool read_only);
  CefResponseImpl(const CefResponseImpl&) = delete;
  CefResponseImpl& operator=(const CefResponseImpl&) = delete;

  // A read-only copy of |other|.
  static CefRefPtr<CefResponse> CopyReadOnly(CefRefPtr<CefResponse> other);

  bool IsReadOnly() override;
  cef_errorcode_t GetError() override;
  void SetError(cef_errorcode_t error) override;
  int GetStatus() override;
  void SetStatus(int status) override;
  CefString GetStatusText() override;
  void SetStatusText(const CefString& status_text) override;
  CefString GetMimeType() override;
  void SetMimeType(const CefString& mime_type) override;
  CefString GetCharset() override;
  void SetCharset(const CefString& charset) override;
  CefString GetHeaderByName(const CefString& name) override;
  void SetHeaderByName(const CefString& name,
                       const CefString& value,
                       bool overwrite) override;
  void GetHeaderMap(HeaderMap& header_map) override;
  void SetHeaderMap(const HeaderMap& header_map) override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;

 private:
  // Private, so that an instance is destroyed by its last reference and cannot live on the stack.
  ~CefResponseImpl() override = default;

  const bool read_only_;
  // These defaults are what an unfilled response reports, so ERR_NONE with status 0 does not show
  // that a server answered.
  cef_errorcode_t error_ = ERR_NONE;
  int status_ = 0;
  CefString status_text_;
  CefString mime_type_;
  CefString charset_;
  HeaderMap headers_;
  CefString url_;

  IMPLEMENT_REFCOUNTING(CefResponseImpl);
};

#endif  // PLATFORM_SRC_NET_CEF_RESPONSE_IMPL_H_
