// One part of a request body: nothing, bytes, or a file named by path.
//
// Threading: one thread at a time (see cef_request.h). A read-only element
// ignores every change.
#ifndef PLATFORM_SRC_NET_CEF_POST_DATA_ELEMENT_IMPL_H_
#define PLATFORM_SRC_NET_CEF_POST_DATA_ELEMENT_IMPL_H_

#include <string>

#include "include/cef_request.h"

class CefPostDataElementImpl : public CefPostDataElement {
 public:
  explicit CefPostDataElementImpl(bool read_only);
  CefPostDataElementImpl(const CefPostDataElementImpl&) = delete;
  CefPostDataElementImpl& operator=(const CefPostDataElementImpl&) = delete;

  // A read-only element holding |bytes|, as the platform hands to handlers.
  static CefRefPtr<CefPostDataElement> CreateReadOnlyBytes(
      const std::string& bytes);
  // A read-only copy of |other|.
  static CefRefPtr<CefPostDataElement> CopyReadOnly(
      CefRefPtr<CefPostDataElement> other);

  bool IsReadOnly() override;
  void SetToEmpty() override;
  void SetToFile(const CefString& file_name) override;
  void SetToBytes(size_t size, const void* bytes) override;
  cef_postdataelement_type_t GetType() override;
  CefString GetFile() override;
  size_t GetBytesCount() override;
  size_t GetBytes(size_t size, void* bytes) override;

 private:
  ~CefPostDataElementImpl() override = default;

  const bool read_only_;
  cef_postdataelement_type_t type_ = PDE_TYPE_EMPTY;
  std::string bytes_;
  CefString file_;

  IMPLEMENT_REFCOUNTING(CefPostDataElementImpl);
};

#endif  // PLATFORM_SRC_NET_CEF_POST_DATA_ELEMENT_IMPL_H_
