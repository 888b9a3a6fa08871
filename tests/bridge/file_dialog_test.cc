// The file and folder choosers of the bridge, end to end: the page asks
// through window.cefQuery, the client's query handler opens the real GTK
// chooser, which is answered as a user would, and the choice comes back to
// the page as a push; the picked media files (real files, made at test
// time) are inspected off the UI thread and off the bridge's task thread.
#include "bridge/file_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/cef_waitable_event.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/main_context_env.h"
#include "tests/support/media_samples.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace client::browser::tavri {
namespace {

using test_support::MainContextEnv;

constexpr char kPushes[] =
    "<script>window.pushes = [];"
    "window.onCefCallback = function (e) { pushes.push(e); };</script>";

// What a folder request's completion got (task thread).
struct FolderAnswer {
  std::mutex mutex;
  std::optional<std::string> folder;
};

CefRefPtr<CefDictionaryValue> Params(const std::string& json) {
  CefRefPtr<CefValue> value = CefParseJSON(json, JSON_PARSER_RFC);
  return value ? value->GetDictionary() : nullptr;
}

std::string Json(CefRefPtr<CefDictionaryValue> dictionary) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dictionary);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

class FileDialogTest : public test_support::BridgeFixture {
 protected:
  static void SetUpTestSuite() {
    media_ = new test_support::TempDir();
    media_made_ = MakeMedia(media_->path());
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }

  static bool MakeMedia(const std::string& dir) {
    test_support::VideoSample lecture;
    lecture.width = 1920;
    lecture.height = 1080;
    lecture.seconds = 3;
    test_support::VideoSample turned;
    turned.width = 640;
    turned.height = 360;
    turned.display_matrix_degrees = -90;
    return test_support::MakeVideo(dir + "/lecture.mp4", lecture) &&
           test_support::MakeVideo(dir + "/turned.mp4", turned) &&
           test_support::RunImageMagick(
               {"-size", "400x200", "xc:blue", dir + "/PHOTO.JPEG"}) &&
           test_support::AddExifOrientation(dir + "/PHOTO.JPEG", 6) &&
           test_support::WriteFile(dir + "/notes.mp4", "not a video\n") &&
           test_support::WriteFile(dir + "/README", "no extension\n");
  }

  void SetUp() override {
    ASSERT_TRUE(media_made_) << "making the media samples failed";
    BridgeFixture::SetUp();
    server_.Route("/page",
                  test_support::Html(std::string(kAskScript) + kPushes));
    ASSERT_TRUE(Open(server_.url("/page")));
  }

  static std::string MediaPath(const std::string& name) {
    return media_->path() + "/" + name;
  }

  // Sends the bridge function |name| with |params| (JSON) under a key of
  // its own; the chooser it opens is answered with |answer| (and described
  // in |seen|). Returns the key, once the chooser has been answered.
  std::string Call(const std::string& name,
                   const std::string& params,
                   std::vector<std::string> answer,
                   CefFileDialogForTesting* seen = nullptr) {
    AnswerChooser(std::move(answer), seen);
    std::string key = "call" + std::to_string(calls_++);
    EXPECT_TRUE(Send(key, "JSON.stringify({funcName: '" + name +
                              "', params: " + params + "})"));
    EXPECT_TRUE(WaitForChooser());
    return key;
  }

  // A folder request with a completion, as the study-materials download
  // makes it: straight to a FileDialog of this browser on the task thread.
  void OpenFolderWithCompletion(const std::string& params,
                                std::vector<std::string> answer,
                                FolderAnswer* completion) {
    AnswerChooser(std::move(answer), nullptr);
    CefRefPtr<FileDialog> dialog = new FileDialog(browser_, thread_->runner());
    FileDialog::FolderChosen chosen = base::BindOnce(
        [](FolderAnswer* answer, const CefString& folder) {
          std::lock_guard<std::mutex> lock(answer->mutex);
          answer->folder = folder.ToString();
        },
        completion);
    thread_->runner()->PostTask(CefCreateClosureTask(base::BindOnce(
        &FileDialog::OpenFolderSelectionDialog, dialog, Params(params),
        CefRefPtr<CefMessageRouterBrowserSide::Callback>(),
        browser_->GetMainFrame(), CefString(), std::move(chosen))));
    EXPECT_TRUE(WaitForChooser());
  }

  // The chooser of the request that follows is answered with |answer|.
  void AnswerChooser(std::vector<std::string> answer,
                     CefFileDialogForTesting* seen) {
    CefAnswerNextFileDialogForTesting(
        [this, answer, seen](const CefFileDialogForTesting& dialog) {
          if (seen)
            *seen = dialog;
          ++choosers_shown_;
          return std::vector<CefString>(answer.begin(), answer.end());
        });
  }

  // Waits until the chooser of the last request has shown and has been
  // answered (a cancel closes it at once; a typed choice once the chooser
  // has looked it up). The next chooser can be answered then.
  bool WaitForChooser() {
    const int wanted = ++choosers_opened_;
    return test_support::RunUntil(
        [this, wanted] { return choosers_shown_ >= wanted; }, 30000);
  }

  // Waits for the page's push number |n| (from 1) and returns its params.
  CefRefPtr<CefDictionaryValue> Push(int n) {
    CefRefPtr<CefDictionaryValue> push = WholePush(n);
    return push ? push->GetDictionary("params") : nullptr;
  }

  // The function name of push |n|, once it came.
  std::string PushName(int n) {
    CefRefPtr<CefDictionaryValue> push = WholePush(n);
    return push ? push->GetString("funcName").ToString() : std::string();
  }

  CefRefPtr<CefDictionaryValue> WholePush(int n) {
    const std::string index = std::to_string(n - 1);
    if (!test_support::WaitForScript(
            browser_, "pushes.length >= " + std::to_string(n), 60000)) {
      return nullptr;
    }
    std::optional<std::string> json = test_support::EvaluateInMainFrame(
        browser_, "JSON.stringify(pushes[" + index + "])");
    if (!json)
      return nullptr;
    // The evaluation's result is the JSON text of a string.
    CefRefPtr<CefValue> text = CefParseJSON(*json, JSON_PARSER_RFC);
    return text ? Params(text->GetString()) : nullptr;
  }

  int PushCount() {
    std::optional<std::string> count =
        test_support::EvaluateInMainFrame(browser_, "pushes.length");
    return count ? std::stoi(*count) : -1;
  }

  static test_support::TempDir* media_;
  static bool media_made_;

  test_support::TempDir dir_;
  int calls_ = 0;
  int choosers_opened_ = 0;
  int choosers_shown_ = 0;
};

test_support::TempDir* FileDialogTest::media_ = nullptr;
bool FileDialogTest::media_made_ = false;

TEST_F(FileDialogTest, TwentyFiveVideosGiveTwentyEntries) {
  std::vector<std::string> picked;
  for (int i = 0; i < 25; ++i) {
    picked.push_back(dir_.path() + "/lesson " + std::to_string(i) + ".mp4");
    std::filesystem::copy_file(MediaPath("lecture.mp4"), picked.back());
  }
  CefFileDialogForTesting seen;
  const std::string key = Call(
      "OpenFileDialog",
      R"({"acceptFilters": "mp4&mov", "multiSelect": true, "type": "media"})",
      picked, &seen);
  EXPECT_EQ(test_support::ReplyText(0, ""), Reply(key));
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  EXPECT_EQ("getFileNameComplete", PushName(1));
  EXPECT_EQ(FILE_DIALOG_OPEN_MULTIPLE, seen.mode);
  EXPECT_TRUE(seen.modal);
  // All the kinds, then one choice per kind, named by its word.
  ASSERT_EQ(3u, seen.filters.size());
  EXPECT_EQ("mp4", seen.filters[1].name.ToString());
  EXPECT_EQ(std::vector<CefString>{"*.[mM][pP]4"}, seen.filters[1].patterns);
  EXPECT_EQ(std::vector<CefString>{"*.[mM][oO][vV]"}, seen.filters[2].patterns);

  EXPECT_EQ(0, push->GetInt("code"));
  EXPECT_TRUE(push->GetBool("fileDiscarded"));
  EXPECT_EQ("mp4&mov", push->GetString("acceptFilters").ToString());
  CefRefPtr<CefListValue> list = push->GetList("fileList");
  ASSERT_TRUE(list);
  ASSERT_EQ(20u, list->GetSize());
  const std::string size =
      std::to_string(std::filesystem::file_size(MediaPath("lecture.mp4")));
  for (size_t i = 0; i < list->GetSize(); ++i) {
    SCOPED_TRACE(i);
    CefRefPtr<CefDictionaryValue> entry = list->GetDictionary(i);
    ASSERT_TRUE(entry);
    EXPECT_NE(std::string::npos,
              entry->GetString("name").ToString().find("/lesson "));
    EXPECT_EQ(3, entry->GetInt("duration"));
    EXPECT_TRUE(entry->GetBool("hasAudio"));
    EXPECT_TRUE(entry->GetBool("hasVideo"));
    EXPECT_EQ(0, entry->GetInt("degreeRotation"));
    EXPECT_EQ(1920, entry->GetInt("width"));
    EXPECT_EQ(1080, entry->GetInt("height"));
    EXPECT_EQ(size, entry->GetString("fileSize").ToString());
    EXPECT_FALSE(entry->HasKey("image"));
    CefRefPtr<CefBinaryValue> png = CefBase64Decode(entry->GetString("cover"));
    ASSERT_TRUE(png);
    const test_support::DecodedPng cover =
        test_support::DecodePng(png->GetRawData(), png->GetSize());
    EXPECT_EQ(300, cover.width);
    EXPECT_EQ(168, cover.height);
  }
}

TEST_F(FileDialogTest, EachMediaEntryKeepsItsPlaceAndItsKind) {
  // The chooser lists what it chose in its own order, by name.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"turned.mp4", "1 turned.mp4"},
      {"README", "2 README"},
      {"PHOTO.JPEG", "3 PHOTO.JPEG"},
      {"notes.mp4", "4 notes.mp4"},
      {"README", "5 LICENSE"}};
  std::vector<std::string> picked;
  for (const auto& [from, to] : files) {
    picked.push_back(dir_.path() + "/" + to);
    std::filesystem::copy_file(MediaPath(from), picked.back());
  }
  // No type: the filters mention mp4, so the files are media.
  Call("OpenFileDialog",
       R"({"acceptFilters": "mp4&jpeg", "multiSelect": true})", picked);
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  EXPECT_FALSE(push->GetBool("fileDiscarded"));
  CefRefPtr<CefListValue> list = push->GetList("fileList");
  ASSERT_TRUE(list);
  // A path without an extension is skipped: a null where a later file
  // follows, nothing at the end.
  ASSERT_EQ(4u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(1));

  // The display matrix's turn is reported; the cover is the frame as
  // stored, for the page to turn.
  CefRefPtr<CefDictionaryValue> video = list->GetDictionary(0);
  ASSERT_TRUE(video);
  EXPECT_EQ(picked[0], video->GetString("name").ToString());
  EXPECT_EQ(90, video->GetInt("degreeRotation"));
  EXPECT_EQ(640, video->GetInt("width"));
  EXPECT_EQ(360, video->GetInt("height"));
  EXPECT_FALSE(video->GetString("cover").empty());

  // A picture, whatever the letter case of its extension: "image" instead
  // of "cover", no duration, no video; turned upright by its EXIF
  // orientation, with the sizes swapped.
  CefRefPtr<CefDictionaryValue> photo = list->GetDictionary(2);
  ASSERT_TRUE(photo);
  EXPECT_FALSE(photo->HasKey("cover"));
  EXPECT_EQ(0, photo->GetInt("duration"));
  EXPECT_FALSE(photo->GetBool("hasVideo"));
  EXPECT_FALSE(photo->GetBool("hasAudio"));
  EXPECT_EQ(200, photo->GetInt("width"));
  EXPECT_EQ(400, photo->GetInt("height"));
  CefRefPtr<CefBinaryValue> png = CefBase64Decode(photo->GetString("image"));
  ASSERT_TRUE(png);
  const test_support::DecodedPng picture =
      test_support::DecodePng(png->GetRawData(), png->GetSize());
  EXPECT_EQ(150, picture.width);
  EXPECT_EQ(300, picture.height);

  // A file that is no media still has its entry, with zeros.
  CefRefPtr<CefDictionaryValue> notes = list->GetDictionary(3);
  ASSERT_TRUE(notes);
  EXPECT_EQ(Json(Params(R"({"name": ")" + picked[3] +
                        R"(", "cover": "", "duration": 0, "hasAudio": false,
                            "hasVideo": false, "degreeRotation": 0,
                            "width": 0, "height": 0, "fileSize": "12"})")),
            Json(notes));
}

TEST_F(FileDialogTest, CoursewareArrivesEncodedWithItsSize) {
  const std::string file = dir_.path() + "/第一课 slides #1.ppt";
  ASSERT_TRUE(test_support::WriteFile(file, std::string(1234, 'x')));
  CefFileDialogForTesting seen;
  // No type: the filters mention ppt (and not mp4).
  Call("OpenFileDialog",
       R"({"acceptFilters": "ppt&pptx&pdf", "multiSelect": false})", {file},
       &seen);
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  EXPECT_EQ(FILE_DIALOG_OPEN, seen.mode);
  EXPECT_EQ(4u, seen.filters.size());
  EXPECT_EQ(0, push->GetInt("code"));
  CefRefPtr<CefDictionaryValue> data = push->GetDictionary("data");
  ASSERT_TRUE(data);
  EXPECT_EQ("1234", data->GetString("fileSize").ToString());
  EXPECT_EQ("ppt&pptx&pdf", data->GetString("acceptFilters").ToString());
  // Encoded as the page's own encodeURIComponent would.
  CefRefPtr<CefValue> path = CefValue::Create();
  path->SetString(file);
  EXPECT_EQ("true",
            test_support::EvaluateInMainFrame(
                browser_,
                "pushes[0].params.data.fileName === "
                "encodeURIComponent(" +
                    CefWriteJSON(path, JSON_WRITER_DEFAULT).ToString() + ")"));
}

TEST_F(FileDialogTest, CancelledChoosersAnswerInTheirOwnForm) {
  // A cancel closes its chooser at once, so the answers are handled in the
  // order of the requests.
  Call("OpenFileDialog", R"({"acceptFilters": "mp4&mp3", "multiSelect": true})",
       {});
  Call("OpenFileDialog", R"({"acceptFilters": "ppt", "multiSelect": false})",
       {});
  Call("GetRecordFileDirectory", R"({"funcname": "x"})", {});
  // Filters of neither kind: the answer is not reported at all.
  Call("OpenFileDialog", R"({"acceptFilters": "doc&xls"})", {});
  Call("OpenFileDialog", R"({"acceptFilters": "pptx", "type": "ppt"})", {});

  EXPECT_EQ(Json(Params(R"({"code": 0, "acceptFilters": "mp4&mp3",
                            "fileName": ""})")),
            Json(Push(1)));
  EXPECT_EQ(Json(Params(R"({"code": 0, "data": {"acceptFilters": "ppt",
                            "fileName": ""}})")),
            Json(Push(2)));
  EXPECT_EQ(Json(Params(R"({"code": 0, "data": {"acceptFilters": "pptx",
                            "fileName": ""}})")),
            Json(Push(3)));
  EXPECT_EQ(3, PushCount());
  // Each request was answered at once.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(test_support::ReplyText(0, ""),
              Reply("call" + std::to_string(i)));
}

// Requests that overlap each get their own answer.
TEST_F(FileDialogTest, OverlappingRequestsKeepTheirOwnAnswers) {
  const std::string file = dir_.path() + "/a.ppt";
  ASSERT_TRUE(test_support::WriteFile(file, "ppt"));
  // The first chooser is still looking the typed path up when the second
  // opens and is cancelled.
  Call("OpenFileDialog", R"({"acceptFilters": "ppt"})", {file});
  Call("OpenFileSaveDirectory", "{}", {});
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  EXPECT_EQ("getFileNameComplete", PushName(1));
  ASSERT_TRUE(push->GetDictionary("data"));
  EXPECT_EQ("3", push->GetDictionary("data")->GetString("fileSize").ToString());
}

TEST_F(FileDialogTest, FoldersStartInTheDefaultPathAndArePushed) {
  const std::string start = dir_.path() + "/recordings";
  ASSERT_TRUE(std::filesystem::create_directory(start));
  const std::string chosen = dir_.path() + "/screens";
  ASSERT_TRUE(std::filesystem::create_directory(chosen));

  CefFileDialogForTesting seen;
  Call("GetRecordFileDirectory",
       R"({"funcname": "setRecordPath", "defaultPath": ")" + start + R"("})",
       {start}, &seen);
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  EXPECT_EQ(FILE_DIALOG_OPEN_FOLDER, seen.mode);
  EXPECT_EQ(start, seen.current_folder.ToString());
  EXPECT_TRUE(seen.filters.empty());
  EXPECT_EQ("GetRecordFileDirectoryComplete", PushName(1));
  EXPECT_EQ(
      Json(Params(R"({"fileDirectory": ")" + start + R"(", "funcname": 1})")),
      Json(push));

  // Without "funcname" there is none in the push; a default path that does
  // not exist leaves the chooser where it starts by itself.
  seen = CefFileDialogForTesting();
  Call("OpenFileSaveDirectory",
       R"({"defaultPath": ")" + dir_.path() + R"(/gone"})", {chosen}, &seen);
  push = Push(2);
  ASSERT_TRUE(push);
  EXPECT_NE(dir_.path() + "/gone", seen.current_folder.ToString());
  EXPECT_EQ("OpenFileSaveDirectoryComplete", PushName(2));
  EXPECT_EQ(Json(Params(R"({"fileDirectory": ")" + chosen + R"("})")),
            Json(push));
}

// The entry of the study-materials download: a completion and no push.
TEST_F(FileDialogTest, FolderCompletionGetsTheFolderOrNothingOnce) {
  const struct {
    std::vector<std::string> answer;
    std::string folder;
  } cases[] = {{{dir_.path()}, dir_.path()}, {{}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    FolderAnswer folder;
    OpenFolderWithCompletion("{}", c.answer, &folder);
    ASSERT_TRUE(test_support::RunUntil([&folder] {
      std::lock_guard<std::mutex> lock(folder.mutex);
      return folder.folder.has_value();
    }));
    std::lock_guard<std::mutex> lock(folder.mutex);
    EXPECT_EQ(c.folder, *folder.folder);
  }
  // No push name, no push: a later one is the first the page gets.
  Call("OpenFileDialog", R"({"acceptFilters": "ppt"})", {});
  ASSERT_TRUE(Push(1));
  EXPECT_EQ(1, PushCount());
}

// While the picked files are inspected, the window and the bridge's other
// functions go on: the inspection thread is held here until the page has
// had an answer to another function.
TEST_F(FileDialogTest, InspectionHoldsNeitherTheWindowNorTheBridge) {
  CefRefPtr<CefWaitableEvent> release =
      CefWaitableEvent::CreateWaitableEvent(false, false);
  CefPostTask(
      TID_FILE_USER_VISIBLE,
      base::BindOnce([](CefRefPtr<CefWaitableEvent> event) { event->Wait(); },
                     release));
  std::vector<std::string> picked;
  for (int i = 0; i < 20; ++i) {
    picked.push_back(dir_.path() + "/part" + std::to_string(i) + ".mp4");
    std::filesystem::copy_file(MediaPath("lecture.mp4"), picked.back());
  }
  const int handled = MainContextEnv::CountInLog("HandleMediaSelection");
  const std::string key =
      Call("OpenFileDialog", R"({"acceptFilters": "mp4", "multiSelect": true})",
           picked);
  EXPECT_EQ(test_support::ReplyText(0, ""), Reply(key));
  // The choice has reached the task thread, which handed the files on.
  ASSERT_TRUE(test_support::RunUntil([handled] {
    return MainContextEnv::CountInLog("HandleMediaSelection") > handled;
  }));
  // Another function is answered and the page runs script; no list yet.
  EXPECT_EQ(test_support::ReplyText(0, ""),
            Ask("JSON.stringify({funcName: 'RunCNE'})"));
  EXPECT_EQ(0, PushCount());
  release->Signal();
  CefRefPtr<CefDictionaryValue> push = Push(1);
  ASSERT_TRUE(push);
  ASSERT_TRUE(push->GetList("fileList"));
  EXPECT_EQ(20u, push->GetList("fileList")->GetSize());
}

}  // namespace
}  // namespace client::browser::tavri
