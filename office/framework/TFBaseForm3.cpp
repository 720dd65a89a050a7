#include "framework/TFBaseForm3.h"

#include <QFont>

namespace framework {

TFBaseForm3::TFBaseForm3(QWidget* parent) : QWidget(parent), fcdate_(std::make_unique<TCdate>()) {
  setWindowTitle(QStringLiteral("FBaseForm3"));
  resize(638, 425);
  QFont f(QStringLiteral("細明體"));
  f.setPixelSize(13);
  setFont(f);
}

TFBaseForm3::~TFBaseForm3() = default;

}  // namespace framework
