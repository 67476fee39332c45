// After a flow test: the volume the technician measured, asked for in a small panel beside
// the pump test rather than a box, so that the link, the dashboard and the test panel go on;
// then the flow it gives.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rkx {

class FlowResultPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 134;

    FlowResultPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const FlowResultModel& model);

    QLabel& prompt() { return *prompt_; }
    QLineEdit& entry() { return *entry_; }
    QPushButton& okButton() { return *ok_; }
    QPushButton& skipButton() { return *skip_; }
    QLabel& problem() { return *problem_; }
    QLabel& result() { return *result_; }
    QLabel& note() { return *note_; }
    QPushButton& closeButton() { return *close_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void answer();

    Engine& engine_;
    QLabel* prompt_;
    QLineEdit* entry_;
    QLabel* unit_;
    QPushButton* ok_;
    QPushButton* skip_;
    QLabel* problem_;
    QLabel* result_;
    QLabel* note_;
    QPushButton* close_;
    int clearRequestsSeen_ = 0;
};

}  // namespace rkx
