/*
 * Builds the pump test group box with its output slider, two checkable test buttons, a counter and
 * a close button, and sends every slider move and click to the engine; refresh then sets each
 * control from the screen model.
 */
#include "windows/pump_test_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace rkx {

PumpTestPanel::PumpTestPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Pump test"), parent), engine_(engine) {
    setObjectName(QStringLiteral("sGroupBox_Pump_test"));
    setFixedSize(kWidth, kHeight);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("sTrackBar_Test_slider"));
    // The slider runs from 0 to 100 in steps of 2 by arrow key and 10 by page, with a tick every
    // 10.
    slider_->setRange(0, 100);
    slider_->setSingleStep(2);
    slider_->setPageStep(10);
    slider_->setTickInterval(10);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setGeometry(20, 40, 560, 30);
    sliderValue_ = new QLabel(QStringLiteral("0 %"), this);
    sliderValue_->setObjectName(QStringLiteral("sStickyLabel_test_slider_waarde"));
    sliderValue_->setGeometry(596, 44, 60, 20);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { engine_.sTrackBar_Test_sliderChange(value); });

    pump_ = new QPushButton(QStringLiteral("continue\ntest"), this);
    pump_->setObjectName(QStringLiteral("SpeedButton_output_test_Fuel_pump"));
    // A click toggles the checked look at once, and the next refresh sets it to what the model
    // says is running.
    pump_->setCheckable(true);
    pump_->setGeometry(60, 120, 120, 60);
    connect(pump_, &QPushButton::clicked, this,
            [this] { engine_.SpeedButton_output_test_Fuel_pumpClick(); });
    flow_ = new QPushButton(QStringLiteral("  60 sec.\nflow test"), this);
    flow_->setObjectName(QStringLiteral("SpeedButton_output_test_flowtest"));
    flow_->setCheckable(true);
    flow_->setGeometry(220, 120, 120, 60);
    connect(flow_, &QPushButton::clicked, this,
            [this] { engine_.SpeedButton_output_test_flowtestClick(); });

    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("sArcGauge_pump_test_teller"));
    counter_->setGeometry(300, 283, 100, 30);

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("sButton2"));
    close_->setGeometry(kWidth - 100, kHeight - 40, 85, 28);
    connect(close_, &QPushButton::clicked, this, [this] { engine_.sButton2Click(); });
}

void PumpTestPanel::refresh(const ScreenModel& screen) {
    const PumpTestModel& model = screen.pumpTest;
    setVisible(model.visible);
    {
        // Blocking signals keeps this model value from reaching the engine as if the user had
        // moved the slider; the blocker ends with the braces, before the label is updated.
        const QSignalBlocker block(slider_);
        slider_->setValue(model.slider);
    }
    // The label is set only here, from the model (40 shows as "40 %"), and not from the slider's
    // own signal.
    sliderValue_->setText(QStringLiteral("%1 %").arg(model.slider));
    pump_->setChecked(model.continuousRunning);
    flow_->setChecked(model.flowRunning);
    counter_->setVisible(model.counterVisible);
    counter_->setText(QString::number(model.counter));
}

}  // namespace rkx
