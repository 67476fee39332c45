/*
 * Builds the pump test overlay at fixed positions and forwards each operator action to
 * engine.pumpTest(). Slider moves set the output, the two picture buttons toggle the continuous
 * and the flow test, and Close closes the overlay. refresh reads screen.pumpTest back and only
 * mirrors it: the running pictures, the counter, the slider value and the flow result panel all
 * come from the model and never from the clicks. A click therefore shows its effect only once a
 * refresh has passed in the engine's next model.
 */
#include "main_window/pump_test_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "look/colours.h"
#include "main_window/flow_result_panel.h"
#include "main_window/pump_test_controls.h"
#include "main_window/pump_test_pictures.h"

namespace rkx {

namespace {

// Inside a tile the button is centred horizontally: (150 - 50) / 2 puts it at x 50.
constexpr int kTileWidth = 150;
constexpr int kTileHeight = 122;
constexpr int kButtonSide = 50;
// On the panel's lower left, which holds no control: the slider, the test buttons, the
// counter and "Close" stay in reach while it waits for the volume.
constexpr QPoint kFlowResultAt(20, 283);

// A tile with a caption above and below its test button.
QFrame* Tile(const char* name, std::uint32_t colour, const QString& above, const QString& below,
             PictureButton* button, QWidget* parent) {
    auto* tile = new QFrame(parent);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid #202020; "
                       "border-radius: 3px; }")
            .arg(QString::fromLatin1(name), FromDesignColour(colour).name()));
    // One label above at y 8 and one below at y 94, each the full tile width. The button sits
    // between them, from y 36 to 86.
    for (const auto& [text, top] : {std::pair{above, 8}, std::pair{below, 94}}) {
        auto* label = new QLabel(text, tile);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setGeometry(0, top, kTileWidth, 20);
    }
    // Reparenting hands ownership of the button to the tile. The tile comes back without a
    // geometry, which the caller sets.
    button->setParent(tile);
    button->setGeometry((kTileWidth - kButtonSide) / 2, 36, kButtonSide, kButtonSide);
    return tile;
}

}  // namespace

PumpTestPanel::PumpTestPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Pump test"), parent), engine_(engine) {
    setObjectName(QStringLiteral("sGroupBox_Pump_test"));
    setFixedSize(kWidth, kHeight);

    slider_ = new TestSlider(this);
    slider_->setObjectName(QStringLiteral("sTrackBar_Test_slider"));
    // The value is read as a percentage. Arrow keys move it by 2 and Page keys by 10, and a tick
    // every 10 gives 11 tick marks.
    slider_->setRange(0, 100);
    slider_->setSingleStep(2);
    slider_->setPageStep(10);
    slider_->setTickInterval(10);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setGeometry(24, 40, 560, 40);
    sliderValue_ = new QLabel(QStringLiteral("0 %"), this);
    sliderValue_->setObjectName(QStringLiteral("sStickyLabel_test_slider_waarde"));
    sliderValue_->setGeometry(598, 46, 70, 22);
    // Every value change, by mouse or keyboard, is sent as the output. refresh writes model values
    // under a signal blocker, so those writes are not sent back.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { engine_.pumpTest().SetOutput(value); });

    auto* tests = new QGroupBox(QStringLiteral("Push the button to start the test"), this);
    tests->setObjectName(QStringLiteral("sGroupBox2"));
    tests->setGeometry(20, 100, 644, 170);
    pump_ =
        new PictureButton(DrawPumpPicture(kIdlePicture, 96), DrawPumpPicture(kRunningPicture, 96));
    pump_->setObjectName(QStringLiteral("SpeedButton_output_test_Fuel_pump"));
    Tile("Panel_fuelpump", 0x808080, QStringLiteral("continue"), QStringLiteral("test"), pump_,
         tests)
        ->setGeometry(160, 32, kTileWidth, kTileHeight);
    flow_ =
        new PictureButton(DrawCupPicture(kIdlePicture, 96), DrawCupPicture(kRunningPicture, 96));
    flow_->setObjectName(QStringLiteral("SpeedButton_output_test_flowtest"));
    Tile("Panel_injectorflowtest", 0x000000, QStringLiteral("  60 sec."),
         QStringLiteral("flow test"), flow_, tests)
        ->setGeometry(334, 32, kTileWidth, kTileHeight);
    // The buttons only toggle in the engine and keep no running state of their own; the sunken
    // look comes from setRunning in refresh.
    connect(pump_, &QAbstractButton::clicked, this,
            [this] { engine_.pumpTest().ToggleContinuous(); });
    connect(flow_, &QAbstractButton::clicked, this, [this] { engine_.pumpTest().ToggleFlow(); });

    // Hidden until the model marks the counter visible; it is sized at its design size of 100 by
    // 100 pixels.
    counter_ = new ArcCounter(this);
    counter_->setObjectName(QStringLiteral("sArcGauge_pump_test_teller"));
    counter_->setGeometry(300, 283, ArcCounter::kDesignSize, ArcCounter::kDesignSize);
    counter_->hide();

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("sButton2"));
    // Anchored to the panel's lower right corner: 110 pixels in from the right edge and 42 pixels
    // up from the bottom.
    close_->setGeometry(kWidth - 110, kHeight - 42, 90, 30);
    connect(close_, &QPushButton::clicked, this, [this] { engine_.pumpTest().Close(); });

    // Hidden at first; from then on, its state comes from model.flowResult on each refresh.
    flowResult_ = new FlowResultPanel(engine_, this);
    flowResult_->move(kFlowResultAt);
    flowResult_->hide();
}

void PumpTestPanel::refresh(const ScreenModel& screen) {
    const PumpTestModel& model = screen.pumpTest;
    setVisible(model.visible);
    // Sets only what differs: the question keeps its entry's text to itself until Ok.
    flowResult_->refresh(model.flowResult);
    // Writing only when the value differs, and with signals blocked, keeps an unchanged model from
    // resetting a slider being dragged. It also keeps the value from being echoed back to
    // SetOutput.
    if (slider_->value() != model.slider) {
        const QSignalBlocker block(slider_);
        slider_->setValue(model.slider);
    }
    // The label follows the model rather than the slider, so a model value of 35 reads "35 %".
    sliderValue_->setText(QStringLiteral("%1 %").arg(model.slider));
    pump_->setRunning(model.continuousRunning);
    flow_->setRunning(model.flowRunning);
    counter_->setVisible(model.counterVisible);
    counter_->setValue(model.counter);
}

}  // namespace rkx
