/*
 * Offers a fixed table of sample files as a JSON list and as downloads whose bytes are computed
 * while they are sent, so no file is read from disk. The list and the download handler read the
 * same table, which keeps the listed addresses and sizes in step with what is served. The origin
 * has to be set before a list is asked for, because the file addresses are built from it.
 */
#include "tools/demo_service/demo_materials.h"

#include <algorithm>

namespace solvenda_demo {
namespace {

constexpr char kPrefix[] = "/materials/";
constexpr size_t kChunk = 64 * 1024;

// Byte |at| of every material: a repeating text, so a saved file can be
// looked at.
char MaterialByte(int64_t at) {
  // The divisor is 30, the text's length without its terminating NUL, so byte 30 is 'S' again.
  static constexpr char kText[] = "Solvenda demo study material. ";
  return kText[at % (sizeof(kText) - 1)];
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

DemoMaterials::DemoMaterials()
    : materials_{
          {"lesson1-notes.pdf", "", "第一课 讲义.pdf", 180 * 1024},
          {"week1-slides.pptx", "week1", "slides.pptx", 900 * 1024},
          {"practice.mp4", "week1/media", "practice.mp4", 8 * 1024 * 1024},
          {"exercises.txt", "", "exercises.txt", 2048},
      } {}

void DemoMaterials::AddRoutes(httplib::Server& server) {
  // Handlers are tried in the order they were added: behind the pattern below, "list" would be
  // looked up as a material and answered with 404.
  server.Get("/materials/list",
             [this](const httplib::Request& req, httplib::Response& res) {
               List(req, res);
             });
  server.Get("/materials/.*",
             [this](const httplib::Request& req, httplib::Response& res) {
               Serve(req, res);
             });
}

void DemoMaterials::List(const httplib::Request& req,
                         httplib::Response& res) const {
  std::string body = "[";
  for (const Material& material : materials_) {
    if (body.size() > 1)
      body += ",";
    body += "{\"fileUrl\":" + Quoted(origin_ + kPrefix + material.path) +
            ",\"folder\":" + Quoted(material.folder) +
            ",\"fileName\":" + Quoted(material.file_name) +
            ",\"fileSize\":" + std::to_string(material.size) + "}";
  }
  if (req.get_param_value("broken") == "1") {
    // The table has no such path, so Serve answers this address with 404.
    body += ",{\"fileUrl\":" + Quoted(origin_ + kPrefix + "withdrawn.pdf") +
            ",\"folder\":\"\",\"fileName\":\"withdrawn.pdf\",\"fileSize\":10}";
  }
  res.set_header("Cache-Control", "no-store");
  res.set_content(body + "]", "application/json");
}

void DemoMaterials::Serve(const httplib::Request& req,
                          httplib::Response& res) const {
  const std::string path = req.path.substr(sizeof(kPrefix) - 1);
  auto it = std::find_if(materials_.begin(), materials_.end(),
                         [&](const Material& m) { return m.path == path; });
  if (it == materials_.end()) {
    res.status = 404;
    return;
  }
  res.set_content_provider(
      static_cast<size_t>(it->size), "application/octet-stream",
      [](size_t offset, size_t length, httplib::DataSink& sink) {
        // At most 64 KiB per call; httplib calls again with a later offset. 900 KiB goes out as 14
        // full chunks and one of 4096 bytes.
        std::string chunk(std::min(length, kChunk), '\0');
        for (size_t i = 0; i < chunk.size(); ++i)
          chunk[i] = MaterialByte(static_cast<int64_t>(offset + i));
        return sink.write(chunk.data(), chunk.size());
      });
}

}  // namespace solvenda_demo
