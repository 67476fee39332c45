// The opening screen: the product picture on orange, the program's name and version and
// an OK button. It closes itself after ten seconds; OK and Esc close it at once.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace rkx {

class SplashDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 937;
    static constexpr int kHeight = 250;
    static constexpr int kCloseAfterMs = 10000;

    explicit SplashDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QString versionText() const;
    const QTimer& closeTimer() const { return timer_; }

  public slots:
    // Every way out gives the OK result.
    void reject() override { accept(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* label1_;
    QLabel* versionLabel_;
    QPushButton* okButton_;
    QTimer timer_;
};

}  // namespace rkx
