/*
 * Stores what a response reports and hands it back through getters, with each setter guarded by
 * |read_only_|. Create gives an empty writable response, while CopyReadOnly takes a snapshot of
 * another one. Header lookups and changes by name go through the same helpers as those of
 * requests, so both treat names alike.
 */
#include "src/net/cef_response_impl.h"

#include "src/net/header_map_util.h"

// static
CefRefPtr<CefResponse> CefResponse::Create() {
  return new CefResponseImpl(/*read_only=*/false);
}

CefResponseImpl::CefResponseImpl(bool read_only) : read_only_(read_only) {}

// static
CefRefPtr<CefResponse> CefResponseImpl::CopyReadOnly(
    CefRefPtr<CefResponse> other) {
  // Typed as the implementation so that the private fields can be filled directly; the setters
  // would ignore the values on a read-only object. |other| must not be null, as it is read at
  // once.
  CefRefPtr<CefResponseImpl> copy = new CefResponseImpl(/*read_only=*/true);
  copy->error_ = other->GetError();
  copy->status_ = other->GetStatus();
  copy->status_text_ = other->GetStatusText();
  copy->mime_type_ = other->GetMimeType();
  copy->charset_ = other->GetCharset();
  other->GetHeaderMap(copy->headers_);
  copy->url_ = other->GetURL();
  return copy;
}

bool CefResponseImpl::IsReadOnly() {
  return read_only_;
}

cef_errorcode_t CefResponseImpl::GetError() {
  return error_;
}

void CefResponseImpl::SetError(cef_errorcode_t error) {
  if (!read_only_)
    error_ = error;
}

int CefResponseImpl::GetStatus() {
  return status_;
}

void CefResponseImpl::SetStatus(int status) {
  if (!read_only_)
    status_ = status;
}

CefString CefResponseImpl::GetStatusText() {
  return status_text_;
}

void CefResponseImpl::SetStatusText(const CefString& status_text) {
  if (!read_only_)
    status_text_ = status_text;
}

CefString CefResponseImpl::GetMimeType() {
  return mime_type_;
}

void CefResponseImpl::SetMimeType(const CefString& mime_type) {
  if (!read_only_)
    mime_type_ = mime_type;
}

CefString CefResponseImpl::GetCharset() {
  return charset_;
}

void CefResponseImpl::SetCharset(const CefString& charset) {
  if (!read_only_)
    charset_ = charset;
}

CefString CefResponseImpl::GetHeaderByName(const CefString& name) {
  return platform::net::FindHeader(headers_, name);
}

void CefResponseImpl::SetHeaderByName(const CefString& name,
                                      const CefString& value,
                                      bool overwrite) {
  if (!read_only_)
    platform::net::SetHeader(headers_, name, value, overwrite);
}

void CefResponseImpl::GetHeaderMap(HeaderMap& header_map) {
  // Replaces whatever the caller's map held; nothing is merged. The caller gets a copy, so editing
  // it leaves this response unchanged.
  header_map = headers_;
}

void CefResponseImpl::SetHeaderMap(const HeaderMap& header_map) {
  if (!read_only_)
    headers_ = header_map;
}

CefString CefResponseImpl::GetURL() {
  return url_;
}

void CefResponseImpl::SetURL(const CefString& url) {
  if (!read_only_)
    url_ = url;
}
