// A button of the function column: caption and drawn picture side by side (or the picture
// above the caption, for the port button), in the window's dark look.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace rkx {

class FunctionButton final : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Arrangement { PictureRight, PictureAbove };

    FunctionButton(const QString& caption, const QPixmap& picture, Arrangement arrangement,
                   QWidget* parent = nullptr);

    QSize sizeHint() const override { return {53, 35}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // A device path is too long for the button; without /dev/ it names the port well enough.
    QString shownCaption() const;

    QPixmap picture_;
    Arrangement arrangement_;
    bool hovered_ = false;
};

}  // namespace rkx
