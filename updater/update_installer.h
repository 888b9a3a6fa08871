// Installs a downloaded update when the client is not running its windows:
// reads the update configuration file, checks the version, the package's
// MD5 and its signature, asks the user, reports the answer and starts the
// unpacking tool of the installed tree in a child process.
//
// Threading: the main thread (the alert runs there, the report blocks it).
#ifndef UPDATER_UPDATE_INSTALLER_H_
#define UPDATER_UPDATE_INSTALLER_H_

#include <string>

#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"

namespace client {

struct UpdateInstallSetup {
  std::string profile_folder;
  // The running client's executable: <tree>/bin/<name>.
  std::string executable;
  // The logger's run folder, handed to the unpacking tool.
  std::string log_folder;
  std::string local_version;
  // The key packages must be signed with (raw bytes).
  std::string public_key;
  bool is_test = false;
};

class UpdateInstaller {
 public:
  explicit UpdateInstaller(UpdateInstallSetup setup);
  UpdateInstaller(const UpdateInstaller&) = delete;
  UpdateInstaller& operator=(const UpdateInstaller&) = delete;

  // As HandleUpdate: true when this process must end at once because the
  // unpacking tool has been started.
  bool Run();

 private:
  // Removes the tree an update replaced, once this (new) client runs.
  void RemovePreviousTree();
  bool RemoveUpdateFolder();
  CefRefPtr<CefDictionaryValue> ReportParams(const std::string& new_version,
                                             bool force) const;
  void Report(CefRefPtr<CefDictionaryValue>& params,
              const std::string& time_stamp,
              bool accepted);
  bool StartUnpacker(const std::string& package);

  const UpdateInstallSetup setup_;
  const std::string update_folder_;
  const std::string config_path_;
};

}  // namespace client

#endif  // UPDATER_UPDATE_INSTALLER_H_
