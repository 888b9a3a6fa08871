// A request body as an ordered list of elements.
//
// Threading: one thread at a time (see cef_request.h). A read-only body
// refuses every change, and its elements are read-only too.
#ifndef PLATFORM_SRC_NET_CEF_POST_DATA_IMPL_H_
#define PLATFORM_SRC_NET_CEF_POST_DATA_IMPL_H_

#include "include/cef_request.h"

class CefPostDataImpl : public CefPostData {
 public:
  explicit CefPostDataImpl(bool read_only);
  CefPostDataImpl(const CefPostDataImpl&) = delete;
  CefPostDataImpl& operator=(const CefPostDataImpl&) = delete;

  // A read-only copy of |other| with read-only copies of its elements.
  static CefRefPtr<CefPostData> CopyReadOnly(CefRefPtr<CefPostData> other);

  bool IsReadOnly() override;
  size_t GetElementCount() override;
  void GetElements(ElementVector& elements) override;
  bool RemoveElement(CefRefPtr<CefPostDataElement> element) override;
  bool AddElement(CefRefPtr<CefPostDataElement> element) override;
  void RemoveElements() override;

 private:
  ~CefPostDataImpl() override = default;

  const bool read_only_;
  ElementVector elements_;

  IMPLEMENT_REFCOUNTING(CefPostDataImpl);
};

#endif  // PLATFORM_SRC_NET_CEF_POST_DATA_IMPL_H_
