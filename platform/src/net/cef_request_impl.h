// CefRequest as the system builds it (Create) and as the platform hands it
// to handlers (read-only, built from what the engine reports).
//
// Threading: one thread at a time (see cef_request.h); a read-only request
// never changes, so it may be read from any thread.
#ifndef PLATFORM_SRC_NET_CEF_REQUEST_IMPL_H_
#define PLATFORM_SRC_NET_CEF_REQUEST_IMPL_H_

#include <cstdint>
#include <string>

#include "include/cef_request.h"

// What the engine tells about a request it makes.
struct EngineRequestData {
  std::string url;
  std::string method;  // empty: "GET", or "POST" with a body
  CefRequest::HeaderMap headers;
  cef_resource_type_t resource_type = RT_SUB_RESOURCE;
  cef_transition_type_t transition_type = TT_EXPLICIT;
  std::string referrer_url;
  bool has_body = false;
  std::string body;
};

class CefRequestImpl : public CefRequest {
 public:
  explicit CefRequestImpl(bool read_only, uint64_t identifier);
  CefRequestImpl(const CefRequestImpl&) = delete;
  CefRequestImpl& operator=(const CefRequestImpl&) = delete;

  // A read-only request with a new process-unique identifier.
  static CefRefPtr<CefRequest> CreateReadOnly(const EngineRequestData& data);
  // A read-only snapshot of |other| with a new process-unique identifier;
  // later changes to |other| do not show in it.
  static CefRefPtr<CefRequest> CopyReadOnly(CefRefPtr<CefRequest> other);
  // Never 0; unique within the process.
  static uint64_t NextIdentifier();

  bool IsReadOnly() override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;
  CefString GetMethod() override;
  void SetMethod(const CefString& method) override;
  void SetReferrer(const CefString& referrer_url, int policy) override;
  CefString GetReferrerURL() override;
  CefRefPtr<CefPostData> GetPostData() override;
  void SetPostData(CefRefPtr<CefPostData> post_data) override;
  void GetHeaderMap(HeaderMap& header_map) override;
  void SetHeaderMap(const HeaderMap& header_map) override;
  CefString GetHeaderByName(const CefString& name) override;
  void SetHeaderByName(const CefString& name,
                       const CefString& value,
                       bool overwrite) override;
  void Set(const CefString& url,
           const CefString& method,
           CefRefPtr<CefPostData> post_data,
           const HeaderMap& header_map) override;
  int GetFlags() override;
  void SetFlags(int flags) override;
  cef_resource_type_t GetResourceType() override;
  cef_transition_type_t GetTransitionType() override;
  uint64_t GetIdentifier() override;

 private:
  ~CefRequestImpl() override = default;

  const bool read_only_;
  const uint64_t identifier_;
  CefString url_;
  // Empty while the method follows the body ("GET" or "POST").
  CefString method_;
  CefString referrer_url_;
  CefRefPtr<CefPostData> post_data_;
  HeaderMap headers_;
  int flags_ = 0;
  cef_resource_type_t resource_type_ = RT_SUB_RESOURCE;
  cef_transition_type_t transition_type_ = TT_EXPLICIT;

  IMPLEMENT_REFCOUNTING(CefRequestImpl);
};

#endif  // PLATFORM_SRC_NET_CEF_REQUEST_IMPL_H_
