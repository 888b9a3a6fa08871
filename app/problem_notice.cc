#include "app/problem_notice.h"

#include <cerrno>
#include <cstring>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_alert.h"
#include "include/cef_task.h"

namespace client {
namespace {

constexpr char kOkButton[] = "确定";
constexpr char kCannotSaveHeader[] = "无法保存数据 / Solvenda cannot save data";

bool IsDiskFull(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// Profile and log problems have one cause; one alert per run says it.
bool TakeStorageAlert() {
  static bool shown = false;
  if (shown)
    return false;
  shown = true;
  return true;
}

// |what| failed for |error|; |consequence| is what the user loses. Chinese
// first, then English.
struct StorageText {
  std::string what_chinese;
  std::string consequence_chinese;
  std::string what_english;
  std::string consequence_english;
};

void ShowStorageProblem(const StorageText& text, int error) {
  const std::string reason = strerror(error);
  std::string chinese = text.what_chinese + "（" + reason + "）。" +
                        text.consequence_chinese + "。";
  std::string english = text.what_english + " (" + reason + "). " +
                        text.consequence_english + ".";
  if (IsDiskFull(error)) {
    chinese += "请释放磁盘空间。";
    english += " Free some disk space.";
  }
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, __func__, "%s",
                              english.c_str());
  // A second problem of the same cause was said on standard error by its
  // reporter already.
  if (TakeStorageAlert())
    ShowProblem(kCannotSaveHeader, chinese + "\n\n" + english);
}

void ShowLogWriteFailure(const std::string& path, int error) {
  ShowStorageProblem(
      {"日志文件 " + path + " 无法写入", "程序继续运行，但日志不完整",
       "The log file " + path + " cannot be written",
       "Solvenda keeps running, but its log is incomplete"},
      error);
}

}  // namespace

void ShowProblem(const std::string& header, const std::string& message) {
  LOG(ERROR) << header << ": " << message;
  // Without a display the alert shows nothing and returns at once.
  CefShowModalAlert(header, message, kOkButton, "");
}

void NoticeProfileProblem(const std::string& folder, int error) {
  ShowStorageProblem(
      {"Solvenda 无法写入文件夹 " + folder,
       "程序继续运行，但本次的登录状态和日志不会被保存",
       "Solvenda cannot write to its folder " + folder,
       "It keeps running, but this session's sign-in and logs are not saved"},
      error);
}

void NoticeLogWriteFailure(const std::string& path, int error) {
  CefPostTask(TID_UI, base::BindOnce(&ShowLogWriteFailure, path, error));
}

void NoticeHandOverFailure() {
  ShowProblem(
      "Solvenda 没有响应 / Solvenda is not responding",
      "Solvenda "
      "已在运行，但没有在几秒内接收这个链接。如果它仍在启动，请稍后再试"
      "；否则请关闭它，然后重新打开链接。\n\n"
      "Solvenda is already running but did not take the link within a few "
      "seconds. If it is still starting, try again in a moment; otherwise "
      "close it and open the link again.");
}

}  // namespace client
