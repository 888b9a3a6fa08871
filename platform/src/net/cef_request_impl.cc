/*
 * Builds requests in two forms: writable ones that start empty with identifier 0, and read-only
 * ones that carry an identifier from a process-wide counter. The read-only factories write the
 * private fields directly, because the setters silently do nothing once |read_only_| is set. The
 * method is worked out when it is read, from the stored method and the presence of a body.
 */
#include "src/net/cef_request_impl.h"

#include <atomic>

#include "src/net/cef_post_data_element_impl.h"
#include "src/net/cef_post_data_impl.h"
#include "src/net/header_map_util.h"

// static
CefRefPtr<CefRequest> CefRequest::Create() {
  return new CefRequestImpl(/*read_only=*/false, /*identifier=*/0);
}

CefRequestImpl::CefRequestImpl(bool read_only, uint64_t identifier)
    : read_only_(read_only), identifier_(identifier) {}

// static
uint64_t CefRequestImpl::NextIdentifier() {
  // Starts at 1, so 0 stays with requests from Create. Relaxed order is enough: only the number
  // must be unique, and no other data is published through it.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// static
CefRefPtr<CefRequest> CefRequestImpl::CreateReadOnly(
    const EngineRequestData& data) {
  CefRefPtr<CefRequestImpl> request =
      new CefRequestImpl(/*read_only=*/true, NextIdentifier());
  request->url_ = data.url;
  request->method_ = data.method;
  request->headers_ = data.headers;
  request->resource_type_ = data.resource_type;
  request->transition_type_ = data.transition_type;
  request->referrer_url_ = data.referrer_url;
  // |has_body| decides, not the length of |body|: an empty body still gives post data, so an empty
  // method then reads as "POST".
  if (data.has_body) {
    // A read-only body refuses AddElement, so the body is put together in a writable one and then
    // copied.
    CefRefPtr<CefPostData> body = CefPostData::Create();
    body->AddElement(CefPostDataElementImpl::CreateReadOnlyBytes(data.body));
    request->post_data_ = CefPostDataImpl::CopyReadOnly(body);
  }
  return request;
}

// static
CefRefPtr<CefRequest> CefRequestImpl::CopyReadOnly(
    CefRefPtr<CefRequest> other) {
  CefRefPtr<CefRequestImpl> request =
      new CefRequestImpl(/*read_only=*/true, NextIdentifier());
  request->url_ = other->GetURL();
  // GetMethod gives the resolved method, so a source with a body and no method of its own is
  // stored here as "POST".
  request->method_ = other->GetMethod();
  other->GetHeaderMap(request->headers_);
  request->referrer_url_ = other->GetReferrerURL();
  request->flags_ = other->GetFlags();
  request->resource_type_ = other->GetResourceType();
  request->transition_type_ = other->GetTransitionType();
  if (CefRefPtr<CefPostData> body = other->GetPostData())
    request->post_data_ = CefPostDataImpl::CopyReadOnly(body);
  return request;
}

bool CefRequestImpl::IsReadOnly() {
  return read_only_;
}

CefString CefRequestImpl::GetURL() {
  return url_;
}

void CefRequestImpl::SetURL(const CefString& url) {
  if (!read_only_)
    url_ = url;
}

CefString CefRequestImpl::GetMethod() {
  // A stored method wins whatever the body: "GET" with a body stays "GET". Storing an empty method
  // brings back the derived one.
  if (!method_.empty())
    return method_;
  return post_data_ ? "POST" : "GET";
}

void CefRequestImpl::SetMethod(const CefString& method) {
  if (!read_only_)
    method_ = method;
}

// The engine applies its own referrer policy, so only the URL is kept.
void CefRequestImpl::SetReferrer(const CefString& referrer_url, int policy) {
  if (!read_only_)
    referrer_url_ = referrer_url;
}

CefString CefRequestImpl::GetReferrerURL() {
  return referrer_url_;
}

// Hands out the held object, not a copy, so changes made to a writable body show in this request.
CefRefPtr<CefPostData> CefRequestImpl::GetPostData() {
  return post_data_;
}

void CefRequestImpl::SetPostData(CefRefPtr<CefPostData> post_data) {
  if (!read_only_)
    post_data_ = post_data;
}

void CefRequestImpl::GetHeaderMap(HeaderMap& header_map) {
  header_map = headers_;
}

void CefRequestImpl::SetHeaderMap(const HeaderMap& header_map) {
  if (!read_only_)
    headers_ = header_map;
}

CefString CefRequestImpl::GetHeaderByName(const CefString& name) {
  return platform::net::FindHeader(headers_, name);
}

void CefRequestImpl::SetHeaderByName(const CefString& name,
                                     const CefString& value,
                                     bool overwrite) {
  if (!read_only_)
    platform::net::SetHeader(headers_, name, value, overwrite);
}

void CefRequestImpl::Set(const CefString& url,
                         const CefString& method,
                         CefRefPtr<CefPostData> post_data,
                         const HeaderMap& header_map) {
  // Otherwise all four parts are replaced, none merged: a null |post_data| drops the body. Flags
  // and referrer stay as they were.
  if (read_only_)
    return;
  url_ = url;
  method_ = method;
  post_data_ = post_data;
  headers_ = header_map;
}

int CefRequestImpl::GetFlags() {
  return flags_;
}

void CefRequestImpl::SetFlags(int flags) {
  if (!read_only_)
    flags_ = flags;
}

cef_resource_type_t CefRequestImpl::GetResourceType() {
  return resource_type_;
}

cef_transition_type_t CefRequestImpl::GetTransitionType() {
  return transition_type_;
}

uint64_t CefRequestImpl::GetIdentifier() {
  return identifier_;
}
