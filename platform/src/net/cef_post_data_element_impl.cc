/*
 * Holds one part of a request body as a type tag with either bytes or a file path. Each setter
 * replaces the type and clears the content of the other kind, so the two never coexist through
 * them. Read-only elements are filled directly by the static factories, since the setters ignore
 * them.
 */
#include "src/net/cef_post_data_element_impl.h"

#include <algorithm>
#include <cstring>

// static
CefRefPtr<CefPostDataElement> CefPostDataElement::Create() {
  return new CefPostDataElementImpl(/*read_only=*/false);
}

CefPostDataElementImpl::CefPostDataElementImpl(bool read_only)
    : read_only_(read_only) {}

// static
CefRefPtr<CefPostDataElement> CefPostDataElementImpl::CreateReadOnlyBytes(
    const std::string& bytes) {
  CefRefPtr<CefPostDataElementImpl> element =
      new CefPostDataElementImpl(/*read_only=*/true);
  element->type_ = PDE_TYPE_BYTES;
  element->bytes_ = bytes;
  return element;
}

// static
CefRefPtr<CefPostDataElement> CefPostDataElementImpl::CopyReadOnly(
    CefRefPtr<CefPostDataElement> other) {
  // Reads |other|, which must not be null, through its public interface, so any implementation can
  // be copied. A file is copied as its path; its content is not read.
  CefRefPtr<CefPostDataElementImpl> element =
      new CefPostDataElementImpl(/*read_only=*/true);
  element->type_ = other->GetType();
  element->file_ = other->GetFile();
  element->bytes_.resize(other->GetBytesCount());
  other->GetBytes(element->bytes_.size(), element->bytes_.data());
  return element;
}

bool CefPostDataElementImpl::IsReadOnly() {
  return read_only_;
}

void CefPostDataElementImpl::SetToEmpty() {
  if (read_only_)
    return;
  type_ = PDE_TYPE_EMPTY;
  bytes_.clear();
  file_.clear();
}

void CefPostDataElementImpl::SetToFile(const CefString& file_name) {
  if (read_only_)
    return;
  type_ = PDE_TYPE_FILE;
  bytes_.clear();
  file_ = file_name;
}

void CefPostDataElementImpl::SetToBytes(size_t size, const void* bytes) {
  // A null pointer is accepted only with size 0, which gives an element of type bytes with no
  // content.
  if (read_only_ || (size > 0 && !bytes))
    return;
  type_ = PDE_TYPE_BYTES;
  bytes_.assign(static_cast<const char*>(bytes), size);
  file_.clear();
}

cef_postdataelement_type_t CefPostDataElementImpl::GetType() {
  return type_;
}

CefString CefPostDataElementImpl::GetFile() {
  return file_;
}

// This is 0 for a file element, not the size of the file.
size_t CefPostDataElementImpl::GetBytesCount() {
  return bytes_.size();
}

size_t CefPostDataElementImpl::GetBytes(size_t size, void* bytes) {
  if (!bytes)
    return 0;
  // Copies no more than the caller's buffer holds: with 10 bytes stored and |size| 4, the first 4
  // are copied and 4 is returned.
  const size_t count = std::min(size, bytes_.size());
  if (count > 0)
    std::memcpy(bytes, bytes_.data(), count);
  return count;
}
