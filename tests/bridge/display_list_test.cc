// The list of displays the page gets: one object per display in the
// desktop's order, unnamed ones called after their place in the list.
#include "bridge/display_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_parser.h"

namespace client::browser::tavri {
namespace {

class FakeDisplay : public CefDisplay {
 public:
  FakeDisplay(const std::string& label,
              int64_t id,
              float scale,
              const CefRect& bounds)
      : label_(label), id_(id), scale_(scale), bounds_(bounds) {}

  int64_t GetID() override { return id_; }
  float GetDeviceScaleFactor() override { return scale_; }
  CefRect GetBounds() override { return bounds_; }
  CefRect GetWorkArea() override { return bounds_; }
  int GetRotation() override { return 0; }
  CefString GetLabel() override { return label_; }

 private:
  std::string label_;
  int64_t id_;
  float scale_;
  CefRect bounds_;

  IMPLEMENT_REFCOUNTING(FakeDisplay);
};

TEST(DisplayListTest, OneObjectPerDisplayUnnamedOnesByTheirPlace) {
  const std::vector<CefRefPtr<CefDisplay>> displays = {
      new FakeDisplay("", 7, 1.0f, CefRect(0, 0, 1920, 1080)),
      new FakeDisplay("DELL U2720Q", 8, 2.0f, CefRect(1920, 0, 1280, 720)),
      // An id beyond 32 bits is cut, as the page takes it.
      new FakeDisplay("", 0x100000009LL, 1.5f,
                      CefRect(-1280, -200, 1280, 1024)),
  };
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetList(BuildDisplayList(displays));
  EXPECT_EQ(CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString(),
            "[{\"deviceScaleFactor\":1.0,\"height\":1080,\"id\":7,"
            "\"name\":\"主显示器:1\",\"width\":1920,\"x\":0,\"y\":0},"
            "{\"deviceScaleFactor\":2.0,\"height\":720,\"id\":8,"
            "\"name\":\"DELL U2720Q\",\"width\":1280,\"x\":1920,\"y\":0},"
            "{\"deviceScaleFactor\":1.5,\"height\":1024,\"id\":9,"
            "\"name\":\"主显示器:3\",\"width\":1280,\"x\":-1280,\"y\":-200}]");
  EXPECT_EQ(BuildDisplayList({})->GetSize(), 0u);
}

}  // namespace
}  // namespace client::browser::tavri
