#include "widgets/DataControl.h"

namespace wdg {

DataControl::~DataControl() = default;

}  // namespace wdg
