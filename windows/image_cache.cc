#include "windows/image_cache.h"

#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"

namespace client {
CefRefPtr<CefImage> ImageCache::GetCachedImage(const std::string& name) const {
  REQUIRE_UI_THREAD();
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : it->second;
}

void ImageCache::SaveImage(const std::string& name, CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  if (!image) {
    images_.erase(name);
    return;
  }
  images_[name] = image;
}

bool ImageCache::Release() const {
  if (!ref_count_.Release())
    return false;
  Destroy(this);
  return true;
}

// static
void ImageCache::Destroy(const ImageCache* cache) {
  // Images are UI objects: the cache goes on the UI thread.
  if (CefCurrentlyOn(TID_UI)) {
    delete cache;
    return;
  }
  // Unretained: a bound reference would bring the dead object back.
  CefPostTask(TID_UI,
              base::BindOnce(&ImageCache::Destroy, base::Unretained(cache)));
}

}  // namespace client
