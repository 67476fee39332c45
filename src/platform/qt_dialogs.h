// The tool's modal message boxes on QMessageBox. A box closed from its title bar is told
// apart from OK, and Esc on a single-OK box acts as OK.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "connection/dialogs.h"

namespace rkx {

// Texts carry Windows line ends, sometimes doubled ("\r\r\n") or reversed ("\n\r"). Each run
// of CR and LF is one line break per LF in it, and a run of CRs alone is one line break.
QString BoxText(const std::string& text);

// Window title for each kind: the program's name for plain boxes, the kind otherwise.
QString BoxTitle(BoxKind kind);

// A QMessageBox that remembers whether it was closed from its title bar.
class RecordingMessageBox final : public QMessageBox {
    Q_OBJECT
  public:
    using QMessageBox::QMessageBox;
    bool closedFromTitleBar() const { return closedFromTitleBar_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool closedFromTitleBar_ = false;
};

class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    // Called with every box just before it runs, so tests can answer it.
    std::function<void(RecordingMessageBox&)> onBoxShown;

    BoxAnswer showBox(BoxKind kind, const Message& message, BoxButtons buttons) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace rkx
