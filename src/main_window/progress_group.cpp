#include "main_window/progress_group.h"

#include <QProgressBar>
#include <algorithm>

namespace rkx {

ProgressGroup::ProgressGroup(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("GroupBox_gauge_up_down_loading"));
    setFixedSize(kWidth, kHeight);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Gauge_up_down_loading"));
    bar_->setGeometry(12, 26, kWidth - 24, 24);
    bar_->setFormat(QStringLiteral("%p%"));
}

void ProgressGroup::refresh(const ScreenModel& screen) {
    const ProgressModel& model = screen.progress;
    setVisible(model.visible);
    setTitle(QString::fromStdString(model.caption));
    // A maximum of 0 (no region bounds known yet) would make the bar run as busy.
    bar_->setMaximum(std::max(model.maximum, 1));
    bar_->setValue(std::clamp(model.progress, 0, std::max(model.maximum, 1)));
}

}  // namespace rkx
