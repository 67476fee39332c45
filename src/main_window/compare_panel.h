// The comparison of the editor with the controller: field by field what differs, with the
// controller's version and serial number, and what to do about it.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rkx {

class ComparePanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 684;
    static constexpr int kHeight = 426;

    explicit ComparePanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    QTableWidget& table() { return *table_; }
    QLabel& controllerLabel() { return *controller_; }
    QLabel& summaryLabel() { return *summary_; }
    QPushButton& downloadButton() { return *download_; }
    QPushButton& takeButton() { return *take_; }
    QPushButton& closeButton() { return *close_; }

  private:
    Engine& engine_;
    QLabel* controller_;
    QLabel* summary_;
    QTableWidget* table_;
    QLabel* none_;
    QPushButton* download_;
    QPushButton* take_;
    QPushButton* close_;
};

}  // namespace rkx
