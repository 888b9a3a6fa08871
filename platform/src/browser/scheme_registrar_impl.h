// The registrar handed to CefApp::OnRegisterCustomSchemes: it only records
// the schemes, which the web context installs once it exists.
//
// Threading: UI thread, during CefInitialize.
#ifndef PLATFORM_SRC_BROWSER_SCHEME_REGISTRAR_IMPL_H_
#define PLATFORM_SRC_BROWSER_SCHEME_REGISTRAR_IMPL_H_

#include <string>
#include <utility>
#include <vector>

#include "include/cef_scheme.h"

namespace platform {

class SchemeRegistrarImpl : public CefSchemeRegistrar {
 public:
  SchemeRegistrarImpl() = default;
  ~SchemeRegistrarImpl() override = default;
  SchemeRegistrarImpl(const SchemeRegistrarImpl&) = delete;
  SchemeRegistrarImpl& operator=(const SchemeRegistrarImpl&) = delete;

  bool AddCustomScheme(const CefString& scheme_name, int options) override;

  std::vector<std::pair<std::string, int>> TakeSchemes() {
    return std::move(schemes_);
  }

 private:
  std::vector<std::pair<std::string, int>> schemes_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_SCHEME_REGISTRAR_IMPL_H_
