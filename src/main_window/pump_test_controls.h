// The controls of the pump-test panel that Qt has no ready look for: the output slider
// filled up to its thumb, the square picture buttons whose picture says whether their test
// runs, and the arc counter of the flow test's seconds.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QSlider>
#include <QWidget>

namespace rkx {

class TestSlider final : public QSlider {
  public:
    explicit TestSlider(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Pressed while its test runs, with the running picture; released with the idle one.
class PictureButton final : public QAbstractButton {
  public:
    PictureButton(QPixmap idle, QPixmap running, QWidget* parent = nullptr);

    void setRunning(bool running);
    bool running() const { return running_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap idle_;
    QPixmap runningPicture_;
    bool running_ = false;
};

class ArcCounter final : public QWidget {
  public:
    static constexpr int kDesignSize = 100;
    static constexpr int kDesignLineWidth = 10;

    explicit ArcCounter(QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return value_; }
    int maximum() const { return maximum_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int value_ = 0;
    int maximum_ = 60;
};

}  // namespace rkx
