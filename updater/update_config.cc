/*
 * Turns an UpdateConfig into one line of XML and reads it back. UpdateConfigText builds the text
 * that the updater writes to disk, while ParseCfgXml opens the file at the next start, lets
 * LoadUpdaterCfg find the root element and copies its children into the struct by name. Writer and
 * reader each spell out most element names, so a name changed on one side only is silently lost on
 * reading. No state is kept between calls.
 */
#include "updater/update_config.h"

#include "diagnostics/file_logger.h"
#include "util/html_escape.h"

namespace client::browser::tavri {
namespace {

// Only the base of references, which are never followed.
constexpr char kDocumentUri[] = "file:///updatercfg.xml";
// Used to look up the root element; UpdateConfigText writes the same name as a literal, so the two
// must stay equal.
constexpr char kRoot[] = "updatercfg";

// Only the value is escaped; the name goes in as it is and must be a valid XML name.
void AppendElement(std::string& text,
                   const char* name,
                   const std::string& value) {
  text += "<";
  text += name;
  text += ">";
  // Line ends and tabs as references: the file stays one line, and a
  // carriage return is not turned into a line feed when it is read back.
  for (const char c : tavri_util::HtmlEscape(value)) {
    // The references are added after HtmlEscape has run. Put in earlier, their own ampersand would
    // be escaped and they would be read back as plain text.
    if (c == '\n')
      text += "&#10;";
    else if (c == '\r')
      text += "&#13;";
    else if (c == '\t')
      text += "&#9;";
    else
      text += c;
  }
  text += "</";
  text += name;
  text += ">";
}

std::string ChildValue(CefRefPtr<CefXmlObject> child) {
  return child->GetValue().ToString();
}

}  // namespace

// An empty field still gets its element, with nothing inside. The order does not matter to
// ParseCfgXml, which goes by name.
std::string UpdateConfigText(const UpdateConfig& config) {
  std::string text = "<updatercfg>";
  AppendElement(text, "zipenv", config.zipenv);
  AppendElement(text, "version", config.version);
  AppendElement(text, "forceUpdate", config.force_update);
  AppendElement(text, "zipurl", config.zipurl);
  AppendElement(text, "zipmd5", config.zipmd5);
  AppendElement(text, kSignatureElement, config.zipsignature);
  AppendElement(text, "updateGray", config.update_gray);
  AppendElement(text, "deployType", config.deploy_type);
  text += "</updatercfg>";
  return text;
}

CefRefPtr<CefXmlObject> LoadUpdaterCfg(CefRefPtr<CefStreamReader> stream) {
  // This object only holds the parsed document: Load hangs the root element below it as a child,
  // which is why the root is then fetched with FindChild.
  CefRefPtr<CefXmlObject> document = new CefXmlObject(kRoot);
  if (!stream ||
      !document->Load(stream, XML_ENCODING_UTF8, kDocumentUri, nullptr)) {
    TAVRI_LOG("Parse xml failed");
    return nullptr;
  }
  CefRefPtr<CefXmlObject> root = document->FindChild(kRoot);
  if (!root)
    TAVRI_LOG("FindChild(updatercfg) failed");
  return root;
}

bool ParseCfgXml(const std::string& path, UpdateConfig* config) {
  CefRefPtr<CefStreamReader> stream = CefStreamReader::CreateForFile(path);
  // A file that cannot be opened skips the parser, so only the "ParseCfgXml failed" line is logged
  // for it.
  CefRefPtr<CefXmlObject> root = stream ? LoadUpdaterCfg(stream) : nullptr;
  if (!root) {
    TAVRI_LOG("ParseCfgXml failed");
    return false;
  }
  CefXmlObject::ObjectVector children;
  root->GetChildren(children);
  TAVRI_LOG("children size:%d", static_cast<int>(children.size()));
  // Unknown elements are ignored, a missing one leaves its field unchanged, and of duplicates the
  // last wins. The result is true even for a root without children, so the caller must check the
  // values it needs.
  for (const CefRefPtr<CefXmlObject>& child : children) {
    const std::string name = child->GetName().ToString();
    if (name == "version") {
      config->version = ChildValue(child);
    } else if (name == "forceUpdate") {
      config->force_update = ChildValue(child);
    } else if (name == "zipurl") {
      TAVRI_LOG("get zipurl");
      config->zipurl = ChildValue(child);
    } else if (name == "zipmd5") {
      TAVRI_LOG("get zipmd5");
      config->zipmd5 = ChildValue(child);
    } else if (name == kSignatureElement) {
      config->zipsignature = ChildValue(child);
    } else if (name == "deployType") {
      config->deploy_type = ChildValue(child);
    } else if (name == "zipenv") {
      config->zipenv = ChildValue(child);
    } else if (name == "updateGray") {
      config->update_gray = ChildValue(child);
    }
  }
  return true;
}

}  // namespace client::browser::tavri
