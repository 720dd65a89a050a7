#pragma once
// Display texts of code fields that several windows show the same way.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "dataset/Field.h"

namespace forms {

using GetText = std::function<QString(const ds::Field&, bool display)>;

// The name of some stored codes for display, otherwise the code (or the
// given text); when editing, the code itself.
GetText DisplayOf(std::vector<std::pair<QString, QString>> names, QString otherwise = {});

// SEX_C: "男" for "1", "女" for "2".
GetText SexDisplay();

}  // namespace forms
