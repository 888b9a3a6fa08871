/*
 * Writes the request bodies as JSON, picks the endpoint path and reads the XML description. Both
 * bodies are filled as CEF dictionaries and pass through one writer; the update body nests the
 * machine's facts in a dictionary of labels. Parsing stops at a missing root or checksum, while
 * the other elements are optional. No state is kept between calls.
 */
#include "updater/update_messages.h"

#include "diagnostics/file_logger.h"
#include "include/cef_parser.h"
#include "include/cef_stream.h"
#include "include/cef_values.h"
#include "updater/update_config.h"
#include "util/client_version.h"

namespace client::browser::tavri {
namespace {

// CefWriteJSON takes a CefValue, so the dictionary is wrapped first.
std::string WriteJson(CefRefPtr<CefDictionaryValue> dict) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dict);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

}  // namespace

std::string GetDomainConfPostData(const std::string& local_version) {
  CefRefPtr<CefDictionaryValue> body = CefDictionaryValue::Create();
  body->SetString("did", "12345678");
  body->SetString("hostVersion", local_version);
  body->SetString("mCode", "pc");
  body->SetInt("pClient", 2);
  return WriteJson(body);
}

std::string UpdateRequestJson(const std::string& local_version,
                              bool is_test,
                              const std::string& user_number,
                              UpdateMachineInfo& info) {
  CefRefPtr<CefDictionaryValue> labels = CefDictionaryValue::Create();
  labels->SetString("mac", info.GetMacAddr());
  labels->SetString("name", info.GetHostName());
  labels->SetString("ip", "");
  labels->SetString("userid", user_number);
  labels->SetString("businessname", "zelvo");
  // The platform this client is, so that only packages it can install are
  // offered.
  labels->SetString("system", "linux");
  labels->SetString("arch", ClientArch());
  labels->SetString("os_name", info.GetOsName());
  labels->SetString("os_version", info.GetOsVersion());
  labels->SetString("cpu_brand", info.GetCpuBrand());
  labels->SetString("system_arch", info.GetSystemArch());
  labels->SetString("cpu_arch", info.GetCpuArch());

  CefRefPtr<CefDictionaryValue> body = CefDictionaryValue::Create();
  body->SetString("clientId", ClientId());
  body->SetString("version", local_version);
  body->SetString("env", is_test ? "test" : "prod");
  body->SetString("deviceId", info.GetDeviceID());
  // The labels must be complete by now: the body takes over the dictionary, and |labels| is no
  // longer a valid reference afterwards.
  body->SetDictionary("labelMap", labels);
  return WriteJson(body);
}

// The match is exact: x86_64 on arm64 gives true, arm64 on arm64 gives false.
bool RunsEmulated(const std::string& cpu_arch, const std::string& system_arch) {
  return cpu_arch == "x86_64" && system_arch == "arm64";
}

const char* UpdateEndpointPath(bool patch, bool emulated) {
  // A patch request wins over emulation, so (true, true) still gives kPatchPath.
  if (patch)
    return kPatchPath;
  return emulated ? kCorrectPath : kHeartbeatPath;
}

std::optional<UpdateDescription> ParseUpdateDescription(
    const std::string& xml) {
  CefRefPtr<CefStreamReader> stream =
      CefStreamReader::CreateForData(xml.data(), xml.size());
  CefRefPtr<CefXmlObject> root = LoadUpdaterCfg(stream);
  if (!root)
    return std::nullopt;
  CefRefPtr<CefXmlObject> md5 = root->FindChild("zipmd5");
  // Only the element's presence is tested here; its text is passed on unchanged.
  if (!md5) {
    TAVRI_LOG("FindChild(md5) failed");
    return std::nullopt;
  }
  UpdateDescription description;
  description.md5 = md5->GetValue().ToString();
  // Without this element the signature stays an empty string. |gray| does keep the difference:
  // absent is nullopt, an empty element is an empty string.
  if (CefRefPtr<CefXmlObject> signature = root->FindChild(kSignatureElement))
    description.signature = signature->GetValue().ToString();
  if (CefRefPtr<CefXmlObject> gray = root->FindChild("updateGray"))
    description.gray = gray->GetValue().ToString();
  return description;
}

}  // namespace client::browser::tavri
