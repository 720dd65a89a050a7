#pragma once
// The memo text that xbase_child writes for a record name, so that the test
// can check every memo after several processes wrote at once.
#include <string>
#include <string_view>

inline std::string childMemoFor(std::string_view name) {
  std::string text;
  while (text.size() < 180) {
    text += name;
    text += ';';
  }
  return text;
}
