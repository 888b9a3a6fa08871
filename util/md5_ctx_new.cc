/*
 * Feeds a file through the engine's MD5 context block by block, so memory use does not grow with
 * the file.
 */
#include "util/md5_ctx_new.h"

#include <vector>

#include "include/cef_md5.h"
#include "include/cef_stream.h"

namespace {

// Large enough to keep the read calls few, small enough for any thread.
constexpr size_t kBlockSize = 65536;

}  // namespace

std::string MD5_CTX_NEW::GetFileMd5(const CefString& path) {
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForFile(path);
  if (!reader)
    return {};
  // Allocated only once the file is open, so the return above has nothing to free;
  // CefMD5FinalAndFree below ends its life.
  CefMD5Context* context = CefMD5AllocAndInit();
  if (!context)
    return {};

  std::vector<unsigned char> block(kBlockSize);
  for (;;) {
    const size_t n = reader->Read(block.data(), 1, block.size());
    if (n == 0)
      break;
    // An empty file never gets here and yields the digest of zero bytes.
    CefMD5Update(context, block.data(), n);
  }
  CefMD5Digest digest{};
  CefMD5FinalAndFree(context, &digest);
  return HexEncode(digest.a, sizeof(digest.a));
}
