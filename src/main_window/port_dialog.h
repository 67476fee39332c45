// The "Communication port" overlay: find the port automatically, pick it from the list, or
// look it up in the system's device list; Save makes the choice the port in use.
#pragma once

#include <QGroupBox>
#include <functional>
#include <optional>

#include "connection/engine.h"
#include "platform/port_list.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace rkx {

class PortDialog final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 321;
    static constexpr int kHeight = 190;

    PortDialog(Engine& engine, QWidget* parent = nullptr);

    // The manual list's entries, each shown with what the system knows of it. Looking that
    // up walks the system's device list (tens of milliseconds), so it waits until the
    // dialog is shown.
    void setPortList(const PortList& ports);
    void setPorts(const std::vector<PortDetails>& ports);
    void refresh(const ScreenModel& screen);

    QLineEdit& edit() { return *edit_; }
    QComboBox& manualList() { return *manualList_; }
    QPushButton& cancelButton() { return *cancel_; }
    QPushButton& saveButton() { return *save_; }
    QPushButton& autoSearchButton() { return *autoSearch_; }
    QPushButton& manualSelectButton() { return *manualSelect_; }
    QPushButton& manualOkButton() { return *manualOk_; }
    QPushButton& deviceManagerButton() { return *deviceManager_; }
    QFrame& searchingPanel() { return *searching_; }
    QFrame& manualPanel() { return *manualPanel_; }

  signals:
    // "Open device manager": the window opens the batch file and reports a missing one.
    void deviceListRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void describeWaitingPorts();

    Engine& engine_;
    std::optional<PortList> undescribed_;
    QLineEdit* edit_;
    QPushButton* autoSearch_;
    QPushButton* manualSelect_;
    QPushButton* deviceManager_;
    QPushButton* save_;
    QPushButton* cancel_;
    QFrame* searching_;
    QFrame* manualPanel_;
    QComboBox* manualList_;
    QPushButton* manualOk_;
};

}  // namespace rkx
