/*
 * Writes a desktop entry, a small shell script and a default-handler list under the temporary
 * home, so that opening an http or https address starts the script instead of a browser. The
 * script and OpenedUrls() meet only in the record file: one appends to it, the other reads it
 * back.
 */
#include "tests/support/recording_url_handler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "tests/support/temp_home.h"

namespace test_support {
namespace {

constexpr char kEntryName[] = "solvenda-test-url-recorder.desktop";

// An existing path counts as success. mkdir makes one level only, so callers must name parents
// before children, as with the data folder and its applications folder.
bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

RecordingUrlHandler::RecordingUrlHandler() {
  const std::string home = TempHome::Get()->path();
  const std::string data = TempHome::Get()->data_home();
  const std::string config = home + "/.config";
  const std::string applications = data + "/applications";
  entry_path_ = applications + "/" + kEntryName;
  program_path_ = home + "/url-recorder.sh";
  defaults_path_ = config + "/mimeapps.list";
  record_path_ = home + "/opened-urls.txt";
  if (!MakeFolder(home + "/.local") || !MakeFolder(data) ||
      !MakeFolder(applications) || !MakeFolder(config)) {
    return;
  }
  // Each start appends one line; lines of separate starts do not mix.
  const std::string program =
      "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_path_ + "'\n";
  const std::string entry =
      "[Desktop Entry]\nType=Application\nName=URL recorder\nExec=" +
      program_path_ +
      " %u\nNoDisplay=true\n"
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
  const std::string defaults = std::string("[Default Applications]\n") +
                               "x-scheme-handler/http=" + kEntryName + "\n" +
                               "x-scheme-handler/https=" + kEntryName + "\n";
  // The chain stops at the first failure, so installed() is true only when all four steps worked.
  // The chmod gives the script the execute bit it needs to be started by its path.
  installed_ = WriteFile(program_path_, program) &&
               chmod(program_path_.c_str(), 0700) == 0 &&
               WriteFile(entry_path_, entry) &&
               WriteFile(defaults_path_, defaults);
}

RecordingUrlHandler::~RecordingUrlHandler() {
  unlink(entry_path_.c_str());
  unlink(defaults_path_.c_str());
  unlink(program_path_.c_str());
  unlink(record_path_.c_str());
}

std::vector<std::string> RecordingUrlHandler::OpenedUrls() const {
  std::vector<std::string> urls;
  std::istringstream lines(ReadFile(record_path_));
  // The script ends each address with a newline, so "a\nb\n" gives two entries and no empty third.
  for (std::string line; std::getline(lines, line);)
    urls.push_back(line);
  return urls;
}

}  // namespace test_support
