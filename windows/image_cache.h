// Images shared by the windows of the client, kept by name so that each is
// decoded once per scale factor set.
//
// Threading: UI thread only; the cache itself may be released on any thread
// but is destroyed on the UI thread.
#ifndef WINDOWS_IMAGE_CACHE_H_
#define WINDOWS_IMAGE_CACHE_H_

#include <map>
#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_image.h"
#include "include/cef_ref_ptr.h"

namespace client {

class ImageCache : public virtual CefBaseRefCounted {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Null when nothing is stored under |name|.
  CefRefPtr<CefImage> GetCachedImage(const std::string& name) const;
  // Replaces what was stored under |name|; a null |image| removes it.
  void SaveImage(const std::string& name, CefRefPtr<CefImage> image);
  size_t size() const { return images_.size(); }

  void AddRef() const override { ref_count_.AddRef(); }
  bool Release() const override;
  bool HasOneRef() const override { return ref_count_.HasOneRef(); }
  bool HasAtLeastOneRef() const override {
    return ref_count_.HasAtLeastOneRef();
  }

 private:
  ~ImageCache() override = default;
  static void Destroy(const ImageCache* cache);

  CefRefCount ref_count_;
  std::map<std::string, CefRefPtr<CefImage>> images_;
};

}  // namespace client

#endif  // WINDOWS_IMAGE_CACHE_H_
