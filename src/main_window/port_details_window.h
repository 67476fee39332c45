// "Open device manager" where no Com_view.bat lies beside the program (Linux): the serial
// ports there are, each with what the system knows of it (description, maker, serial
// number, the stable /dev/serial/by-id name), so the operator can tell which is the cable.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/port_list.h"

class QTreeWidget;
class QLabel;

namespace rkx {

class PortDetailsWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit PortDetailsWindow(QWidget* parent = nullptr);

    void setPorts(const std::vector<PortDetails>& ports);

    QTreeWidget& table() { return *table_; }
    QLabel& note() { return *note_; }

  private:
    QTreeWidget* table_;
    QLabel* note_;
};

}  // namespace rkx
