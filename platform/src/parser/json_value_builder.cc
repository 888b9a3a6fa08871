/*
 * Turns a stream of parse events into a tree of values, keeping the path of open containers in
 * |frames_|. Each value event goes through Add() into the innermost frame, and opening a container
 * also pushes a frame that later events fill. In a dictionary, key() must come before the value it
 * names. The start and end events must balance, since the end events pop without checking and
 * TakeResult() accepts only the bottom frame.
 */
#include "src/parser/json_value_builder.h"

#include <limits>
#include <utility>

JsonValueBuilder::JsonValueBuilder(size_t max_depth) : max_depth_(max_depth) {
  frames_.push_back(Frame{nullptr, CefListValue::Create(), CefString()});
}

CefRefPtr<CefValue> JsonValueBuilder::TakeResult() {
  if (!error_.empty() || frames_.size() != 1)
    return nullptr;
  CefRefPtr<CefListValue> root = frames_.front().list;
  CefRefPtr<CefValue> value = root->GetValue(0);
  // Let the top-level container go, so that it is not owned by anything.
  root->Clear();
  return value;
}

template <class Setter>
bool JsonValueBuilder::Add(Setter set) {
  Frame& frame = frames_.back();
  if (frame.dictionary)
    return set(frame.dictionary, frame.key);
  // Setting at the index equal to the size appends.
  return set(frame.list, frame.list->GetSize());
}

bool JsonValueBuilder::null() {
  return Add([](auto& target, const auto& at) { return target->SetNull(at); });
}

bool JsonValueBuilder::boolean(bool value) {
  return Add([value](auto& target, const auto& at) {
    return target->SetBool(at, value);
  });
}

bool JsonValueBuilder::number_integer(int64_t value) {
  // 2147483647 stays an int, while 2147483648 is stored as a double.
  if (value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    return number_float(static_cast<double>(value));
  }
  return Add([value](auto& target, const auto& at) {
    return target->SetInt(at, static_cast<int>(value));
  });
}

bool JsonValueBuilder::number_float(double value) {
  return Add([value](auto& target, const auto& at) {
    return target->SetDouble(at, value);
  });
}

bool JsonValueBuilder::string(std::string_view value) {
  const CefString text(value);
  return Add([&text](auto& target, const auto& at) {
    return target->SetString(at, text);
  });
}

bool JsonValueBuilder::Open(Frame frame) {
  // The bottom list counts as a frame, so with a limit of 200 the 200th nested container still
  // opens and the 201st is refused.
  if (frames_.size() > max_depth_) {
    error_ = "nesting deeper than " + std::to_string(max_depth_) + " levels";
    return false;
  }
  // A new container sits nowhere yet, so the parent stores it itself and
  // the frame keeps filling the stored child.
  const bool stored =
      frame.dictionary ? Add([&frame](auto& target, const auto& at) {
        return target->SetDictionary(at, frame.dictionary);
      })
                       : Add([&frame](auto& target, const auto& at) {
                           return target->SetList(at, frame.list);
                         });
  if (!stored)
    return false;
  // Pushed only after storing, because Add() writes to the last frame, which must still be the
  // parent.
  frames_.push_back(std::move(frame));
  return true;
}

bool JsonValueBuilder::start_object() {
  return Open(Frame{CefDictionaryValue::Create(), nullptr, CefString()});
}

bool JsonValueBuilder::key(std::string_view value) {
  frames_.back().key = CefString(value);
  return true;
}

bool JsonValueBuilder::end_object() {
  frames_.pop_back();
  return true;
}

bool JsonValueBuilder::start_array() {
  return Open(Frame{nullptr, CefListValue::Create(), CefString()});
}

bool JsonValueBuilder::end_array() {
  frames_.pop_back();
  return true;
}
