// The login address of the domain configuration, stored in the profile's
// "domain_conf" file for the next start's start page. That page gets the
// bridge, so only an http or https address with a host is stored, and only
// from an answer of a configured domain-configuration address.
//
// Threading: any thread; the file operations block on the file system.
#ifndef UPDATER_DOMAIN_CONF_H_
#define UPDATER_DOMAIN_CONF_H_

#include <string>

namespace client::browser::tavri {

inline constexpr char kDomainConfFile[] = "domain_conf";
inline constexpr char kDomainConfPath[] = "/v1/appMatrix/domain/config";

// <profile folder>/domain_conf.
std::string DomainConfFilePath();

// Whether |url| is an http or https address with a host (the start
// template's "%lld" allowed).
bool IsUsableLoginUrl(const std::string& url);

// The "loginUrl" of the configuration answer |response| ({"data": {"more":
// {"loginUrl": ...}}}); empty, with the reason logged, when there is none or
// it is not a usable login address.
std::string LoginUrlOfResponse(const std::string& response);

// Replaces the stored login address with |url| (exactly its bytes); false
// when the file cannot be written.
bool StoreLoginUrl(const std::string& url);

}  // namespace client::browser::tavri

#endif  // UPDATER_DOMAIN_CONF_H_
