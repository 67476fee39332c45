// The notice that the controller lost its supply, with the two ways back: read its
// settings again or write the editor's settings into it.
#pragma once

#include <QFrame>

#include "connection/engine.h"

class QLabel;
class QPushButton;

namespace rkx {

class PowerNotice final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 214;

    PowerNotice(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    QPushButton& uploadButton() { return *upload_; }
    QPushButton& downloadButton() { return *download_; }

  private:
    Engine& engine_;
    QLabel* line1_;
    QLabel* line2_;
    QLabel* seeManual_;
    QPushButton* upload_;
    QPushButton* download_;
};

}  // namespace rkx
