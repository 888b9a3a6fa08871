/*
 * Keeps the ordered parts of a request body as a list of shared elements. Adding and removing go
 * by object identity, and a read-only list refuses both.
 */
#include "src/net/cef_post_data_impl.h"

#include <algorithm>

#include "src/net/cef_post_data_element_impl.h"

// static
CefRefPtr<CefPostData> CefPostData::Create() {
  return new CefPostDataImpl(/*read_only=*/false);
}

CefPostDataImpl::CefPostDataImpl(bool read_only) : read_only_(read_only) {}

// static
CefRefPtr<CefPostData> CefPostDataImpl::CopyReadOnly(
    CefRefPtr<CefPostData> other) {
  // Copies each element too, so later changes to |other| or its parts do not reach the copy. The
  // list is filled directly because AddElement refuses read-only objects.
  CefRefPtr<CefPostDataImpl> copy = new CefPostDataImpl(/*read_only=*/true);
  ElementVector elements;
  other->GetElements(elements);
  for (const auto& element : elements)
    copy->elements_.push_back(CefPostDataElementImpl::CopyReadOnly(element));
  return copy;
}

bool CefPostDataImpl::IsReadOnly() {
  return read_only_;
}

size_t CefPostDataImpl::GetElementCount() {
  return elements_.size();
}

void CefPostDataImpl::GetElements(ElementVector& elements) {
  // The caller gets its own vector but the same element objects.
  elements = elements_;
}

bool CefPostDataImpl::RemoveElement(CefRefPtr<CefPostDataElement> element) {
  if (read_only_ || !element)
    return false;
  auto it = std::find(elements_.begin(), elements_.end(), element);
  if (it == elements_.end())
    return false;
  elements_.erase(it);
  return true;
}

bool CefPostDataImpl::AddElement(CefRefPtr<CefPostDataElement> element) {
  if (read_only_ || !element)
    return false;
  // Compares pointers, not content: the same object cannot be added twice, but two elements with
  // equal bytes can.
  if (std::find(elements_.begin(), elements_.end(), element) != elements_.end())
    return false;
  elements_.push_back(element);
  return true;
}

void CefPostDataImpl::RemoveElements() {
  if (read_only_)
    return;
  elements_.clear();
}
