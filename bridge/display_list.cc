/*
 * Copies each display's label, id, scale and bounds into a dictionary and collects these in a list
 * that keeps the order of the input.
 */
#include "bridge/display_list.h"

#include <string>

namespace client::browser::tavri {
namespace {

constexpr char kUnnamedDisplay[] = "主显示器:";

CefRefPtr<CefDictionaryValue> DescribeDisplay(CefRefPtr<CefDisplay> display,
                                              size_t position) {
  CefRefPtr<CefDictionaryValue> item = CefDictionaryValue::Create();
  std::string name = display->GetLabel().ToString();
  // The position is counted from 1, so an unlabelled third display becomes "主显示器:3".
  if (name.empty())
    name = kUnnamedDisplay + std::to_string(position);
  item->SetString("name", name);
  // The page takes the id as a 32-bit number.
  item->SetInt("id", static_cast<int>(display->GetID()));
  item->SetDouble("deviceScaleFactor", display->GetDeviceScaleFactor());
  const CefRect bounds = display->GetBounds();
  item->SetInt("x", bounds.x);
  item->SetInt("y", bounds.y);
  item->SetInt("width", bounds.width);
  item->SetInt("height", bounds.height);
  return item;
}

}  // namespace

CefRefPtr<CefListValue> BuildDisplayList(
    const std::vector<CefRefPtr<CefDisplay>>& displays) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // List slots count from 0 and positions from 1. No displays give an empty list, not null.
  for (size_t i = 0; i < displays.size(); ++i)
    list->SetDictionary(i, DescribeDisplay(displays[i], i + 1));
  return list;
}

}  // namespace client::browser::tavri
