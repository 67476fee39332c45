// Explains the controller's four input modes. Shown and hidden from the options panel; each
// time it appears it covers the main window from just below its top edge down to the
// dashboard.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace rkx {

class InputModeInfoWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 710;
    static constexpr int kHeight = 534;

    explicit InputModeInfoWindow(QWidget* parent = nullptr);

    static QStringList Lines();
    QString text() const;

    // Places the window 5 pixels right of and 30 below `mainTopLeft`, `height` tall.
    void placeOver(const QPoint& mainTopLeft, int height);
    // Hides the window if it shows, shows it otherwise.
    void toggle(const QPoint& mainTopLeft, int height);

  private:
    QPlainTextEdit* text_;
};

}  // namespace rkx
