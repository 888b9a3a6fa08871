// The public registration functions of cef_scheme.h.
#include "include/cef_scheme.h"

#include "src/scheme/scheme_handler_registry.h"

bool CefRegisterSchemeHandlerFactory(
    const CefString& scheme_name,
    const CefString& domain_name,
    CefRefPtr<CefSchemeHandlerFactory> factory) {
  return platform::SchemeHandlerRegistry::Get().Register(
      scheme_name.ToString(), domain_name.ToString(), factory);
}

bool CefClearSchemeHandlerFactories() {
  platform::SchemeHandlerRegistry::Get().Clear();
  return true;
}
