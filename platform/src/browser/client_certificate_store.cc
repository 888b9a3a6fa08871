/*
 * Finds client certificates on disk: DefaultFolder derives the folder from the running context's
 * settings, and Load turns its PEM files into pairs of the engine's certificate and the object
 * shown to the client. Failures are not reported; a missing folder gives an empty list and a file
 * that fails to load is skipped.
 */
#include "src/browser/client_certificate_store.h"

#include <algorithm>

#include "src/glib/g_unique_ptr.h"
#include "src/browser/web_context.h"
#include "src/browser/x509_certificate_impl.h"

namespace platform {

namespace {

bool HasPemSuffix(const std::string& name) {
  constexpr char kSuffix[] = ".pem";
  constexpr size_t kLength = sizeof(kSuffix) - 1;
  // The name must be longer than the suffix: "a.pem" (5 against 4) passes, a file named just
  // ".pem" does not.
  return name.size() > kLength &&
         name.compare(name.size() - kLength, kLength, kSuffix) == 0;
}

std::vector<std::string> PemFileNames(const std::string& folder) {
  std::vector<std::string> names;
  GUniquePtr<GDir> dir(g_dir_open(folder.c_str(), 0, nullptr));
  if (!dir)
    return names;
  while (const char* name = g_dir_read_name(dir.get())) {
    if (HasPemSuffix(name))
      names.emplace_back(name);
  }
  // The directory is read in no fixed order; sorting keeps the candidates' order the same between
  // runs.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// static
std::string ClientCertificateStore::DefaultFolder() {
  WebContext* context = WebContext::Get();
  if (!context)
    return std::string();
  const std::string root = context->settings().root_cache_path.ToString();
  if (root.empty())
    return std::string();
  // The folder is a sibling of the root: "/data/cache" gives "/data/client_certificates".
  GUniqueChars parent(g_path_get_dirname(root.c_str()));
  GUniqueChars folder(g_build_filename(parent.get(), kFolderName, nullptr));
  return folder.get();
}

// static
std::vector<ClientCertificate> ClientCertificateStore::Load(
    const std::string& folder) {
  std::vector<ClientCertificate> certificates;
  for (const std::string& name : PemFileNames(folder)) {
    GUniqueChars path(g_build_filename(folder.c_str(), name.c_str(), nullptr));
    auto tls = GRefPtr<GTlsCertificate>::Adopt(
        g_tls_certificate_new_from_file(path.get(), nullptr));
    if (!tls)
      continue;
    CefRefPtr<CefX509Certificate> x509 =
        X509CertificateImpl::FromTls(tls.get());
    if (!x509)
      continue;
    certificates.push_back({std::move(tls), std::move(x509)});
  }
  return certificates;
}

}  // namespace platform
