// The list of keyboard shortcuts (Alt+H). It stays above the main window; F1 in it opens
// the quick-start document like F1 in the main window.
#pragma once

#include <QWidget>
#include <functional>

namespace rkx {

class ShortcutsWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 302;
    static constexpr int kHeight = 309;

    explicit ShortcutsWindow(QWidget* parent = nullptr);

  signals:
    // F1 over this window: the help, as anywhere in the tool.
    void helpRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rkx
