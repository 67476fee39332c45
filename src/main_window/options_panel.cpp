/*
 * Builds the options overlay and redraws it. The overlay is a fixed-size frame with version and
 * serial labels, a group of pump-setting editors with one row per shown field of kPumpFields,
 * hidden CAN-settings and scaling sub-panels, and four bottom buttons. Operator actions only send
 * commands to the engine (editor, options or access), except Scaling, which opens its own group.
 * What those commands change appears when refresh next redraws everything from the screen model
 * and the engine's settings record. enterTarget and escapeTarget then tell which button Enter and
 * Escape stand for.
 */
#include "main_window/options_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include "look/colours.h"
#include "main_window/can_settings_panel.h"
#include "main_window/scaling_group.h"

namespace rkx {

namespace {

// Pump-setting rows start 30 px down the group box and follow each other every 31 px, each 24 px
// tall; the fifth shown row (row 4) starts at 30 + 4 × 31 = 154.
constexpr int kFirstRow = 30;
constexpr int kRowPitch = 31;
constexpr int kRowHeight = 24;
// Captions run from x 10 to 246; editors start at kControlLeft, 6 px to the right of that.
constexpr int kCaptionWidth = 236;
constexpr int kControlLeft = 252;
constexpr int kNumberWidth = 70;
constexpr int kListWidth = 180;
// The bottom buttons' top edge is 40 px above the panel's lower edge, 511 − 40 = 471, so the 28 px
// buttons end at 499.
constexpr int kButtonTop = OptionsPanel::kHeight - 40;

// The small round orange "?" beside the load input.
class StatusIndicator final : public QAbstractButton {
  public:
    // It never takes keyboard focus, so Tab passes over the mark.
    explicit StatusIndicator(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("?"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    // Paints the disc itself. It is inset by one pixel so the 1 px outline is not clipped, and
    // filled by a radial gradient whose centre is moved up and left by a fifth of the box.
    // Pressed, the light centre takes the rim's dark orange, so the disc looks flat.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QRadialGradient fill(box.center() - QPointF(box.width() / 5, box.height() / 5),
                             box.width() * 0.7);
        fill.setColorAt(0, isDown() ? QColor(230, 110, 0) : QColor(255, 190, 90));
        fill.setColorAt(1, QColor(230, 110, 0));
        p.setPen(QPen(QColor(120, 60, 0), 1));
        p.setBrush(fill);
        p.drawEllipse(box);
        QFont mark = font();
        mark.setBold(true);
        // The mark is two thirds of the button's height and at least 8 px: the 22 px button gives
        // 22 × 2 / 3 = 14 px.
        mark.setPixelSize(std::max(8, height() * 2 / 3));
        p.setFont(mark);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A button Enter or Escape may stand for must be shown and enabled; isVisible is also false while
// any ancestor is hidden.
bool Usable(QPushButton* button) {
    return button->isVisible() && button->isEnabled();
}

// Draws one button from its Control in the model: visibility, enabled state and caption are set
// together on every call.
void Apply(QPushButton& button, const Control& control) {
    button.setVisible(control.visible);
    button.setEnabled(control.enabled);
    button.setText(QString::fromStdString(control.caption));
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    return button;
}

}  // namespace

// Lays every widget out at fixed pixel positions. Both sub-panels start hidden, and only refresh
// shows them.
OptionsPanel::OptionsPanel(Engine& engine, DisplayScale& scale, QWidget* parent)
    : QFrame(parent), engine_(engine) {
    setObjectName(QStringLiteral("Panel_Options"));
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::Box);
    PaintBackground(*this, kWindowColour);

    auto* versionCaption = new QLabel(QStringLiteral("Version info:"), this);
    versionCaption->setGeometry(12, 8, 90, 20);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("StaticText_version_info"));
    version_->setGeometry(104, 8, 160, 20);
    auto* serialCaption = new QLabel(QStringLiteral("Serial number:"), this);
    serialCaption->setGeometry(300, 8, 100, 20);
    serial_ = new QLabel(this);
    serial_->setObjectName(QStringLiteral("StaticText_Serial_number"));
    serial_->setGeometry(402, 8, 120, 20);

    // Built before the sub-panels, so those later siblings stack above the pump-settings group.
    buildPumpSettings();

    can_ = new CanSettingsPanel(engine_, this);
    can_->move(19, 45);
    can_->hide();
    scaling_ = new ScalingGroup(engine_, scale, this);
    // Docked to the bottom edge, inside the panel's frame.
    scaling_->move(1, kHeight - 1 - ScalingGroup::kHeight);
    scaling_->hide();

    scalingButton_ = Button(QStringLiteral("Scaling"), "Button_Scaling", this);
    scalingButton_->setGeometry(12, kButtonTop, 90, 28);
    access_ =
        Button(QStringLiteral("Change User access level"), "Button_Change_User_Access_level", this);
    access_->setGeometry(110, kButtonTop, 190, 28);
    ok_ = Button(QStringLiteral("&Ok"), "Button_ok_Options_menu", this);
    ok_->setDefault(true);
    // OK and Cancel are placed from the right edge. Cancel ends 12 px inside it (701 − 118 + 106 =
    // 689), and OK ends 8 px left of Cancel (465 + 110 = 575, against 583).
    ok_->setGeometry(kWidth - 236, kButtonTop, 110, 28);
    cancel_ = Button(QStringLiteral("&Cancel"), "Button_Cancel_Options_menu", this);
    cancel_->setGeometry(kWidth - 118, kButtonTop, 106, 28);

    connect(scalingButton_, &QPushButton::clicked, this, [this] { scaling_->open(); });
    connect(access_, &QPushButton::clicked, this, [this] { engine_.access().OpenAccessLevels(); });
    // OK and Cancel only ask the engine; whether the panel then closes is up to the model that
    // refresh draws.
    connect(ok_, &QPushButton::clicked, this, [this] { engine_.options().Confirm(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { engine_.options().Cancel(); });
}

// Each editor is recorded with its field slot so refresh can fill it from the settings record. The
// CAN settings button goes just under the last row.
void OptionsPanel::buildPumpSettings() {
    pumpSettings_ = new QGroupBox(this);
    pumpSettings_->setObjectName(QStringLiteral("GroupBox_Pump_settings"));
    pumpSettings_->setGeometry(5, 35, kWidth - 10, 425);

    int row = 0;
    for (const PumpFieldInfo& field : kPumpFields) {
        // The preset-list check comes first, so such a field never takes a row.
        if (field.info.kind == FieldKind::PresetList) continue;  // in the CAN sub-panel
        // row counts only the rows drawn, so a skipped field leaves no gap: the third drawn field
        // sits at 30 + 2 × 31 = 92.
        const int top = kFirstRow + row++ * kRowPitch;
        // The slot is copied into each handler, so every edit names its own field.
        const FieldSlot slot{field.member};
        const QString name = ViewText(field.info.name);
        MakeCaption(ViewText(field.info.caption), pumpSettings_)
            ->setGeometry(10, top, kCaptionWidth, kRowHeight);

        QWidget* editor = nullptr;
        if (field.info.kind == FieldKind::Numeric) {
            QSpinBox* box =
                MakeNumberField(field.info, ViewText(field.info.control), pumpSettings_);
            box->setGeometry(kControlLeft, top, kNumberWidth, kRowHeight);
            connect(box, &QSpinBox::valueChanged, this,
                    [this, slot](int value) { engine_.editor().SetSetting(slot, value); });
            editor = box;
            // Kept so that refresh can enable or disable this editor together with its unit.
            if (field.member == &ControllerSettings::load_input_lost_reaction) lostReaction_ = box;
        } else if (field.member == &ControllerSettings::Load_input) {
            loadInput_ =
                MakeListField(field.info, ViewText(field.info.control), pumpSettings_, true);
            loadInput_->setGeometry(kControlLeft, top, kListWidth, kRowHeight);
            // The filter below sees the operator leaving the list and sends the typed text then.
            loadInput_->installEventFilter(this);
            // Typed text selects only an item it matches exactly; otherwise the handler warns.
            connect(loadInput_->lineEdit(), &QLineEdit::textEdited, this,
                    [this](const QString& text) {
                        engine_.options().SelectLoadInput(ItemIndexOf(*loadInput_, text));
                    });
            // activated comes only from the operator's choice, not from refresh setting the index,
            // so redrawing the list sends no selection.
            connect(loadInput_, &QComboBox::activated, this,
                    [this](int index) { engine_.options().SelectLoadInput(index); });
            editor = loadInput_;
            indicator_ = new StatusIndicator(pumpSettings_);
            indicator_->setObjectName(QStringLiteral("AdvSmoothStatusIndicator1"));
            // The mark sits 10 px right of the list and one pixel lower, so its 22 px lie inside
            // the 24 px row.
            indicator_->setGeometry(kControlLeft + kListWidth + 10, top + 1, 22, 22);
            connect(indicator_, &QAbstractButton::clicked, this,
                    &OptionsPanel::inputModeInfoToggled);
        } else {
            QComboBox* list =
                MakeListField(field.info, ViewText(field.info.control), pumpSettings_);
            list->setGeometry(kControlLeft, top, kListWidth, kRowHeight);
            connect(list, &QComboBox::currentIndexChanged, this, [this, slot](int index) {
                // Index −1 comes from a list without a current item; it is no setting and is not
                // sent.
                if (index >= 0) engine_.editor().SetSetting(slot, index);
            });
            editor = list;
        }
        // Stored in row order; refresh walks this vector to fill every editor.
        editors_.push_back({editor, slot});

        if (!field.info.unit.empty()) {
            QLabel* unit = MakeUnit(ViewText(field.info.unit), pumpSettings_);
            unit->setObjectName(QStringLiteral("sStickyLabel_") + name);
            // A unit starts 9 px right of its editor's right edge and is named after the field.
            unit->setGeometry(editor->geometry().right() + 9, top, 300, kRowHeight);
            if (field.member == &ControllerSettings::load_input_lost_reaction) {
                lostReactionUnit_ = unit;
            }
        }
    }

    canButton_ = Button(QStringLiteral("CAN settings"), "sButton1", pumpSettings_);
    // The CAN settings button sits 8 px below where a next row would start.
    canButton_->setGeometry(kControlLeft, kFirstRow + row * kRowPitch + 8, 120, 28);
    connect(canButton_, &QPushButton::clicked, this,
            [this] { engine_.options().OpenCanSettings(); });
}

// Sets every widget again on each call. Only whether the panel and the CAN sub-panel were shown
// last time is kept, to tell when either opens or closes.
void OptionsPanel::refresh(const ScreenModel& screen) {
    const OptionsPanelModel& model = screen.options;
    // Opening or closing drops text typed into a list: the list shows the record again.
    const bool reset = model.visible != shown_;
    shown_ = model.visible;
    setVisible(model.visible);
    version_->setText(QString::fromStdString(screen.versionInfo));
    serial_->setText(QString::fromStdString(screen.serialNumber));
    pumpSettings_->setVisible(model.pumpSettingsVisible);

    // The editors show the engine's settings record, not the screen model.
    const ControllerSettings& record = engine_.settings();
    for (const Editor& editor : editors_) {
        // The slot gives this field's value, a spin-box number or a list index.
        const int value = editor.slot.in(record);
        if (auto* box = qobject_cast<QSpinBox*>(editor.widget)) {
            ShowNumber(*box, value);
        } else if (editor.widget == loadInput_ && reset) {
            ResetList(*loadInput_, value);
        } else {
            // Every editor that is not a spin box was built as a QComboBox, so this cast holds.
            ShowListIndex(*static_cast<QComboBox*>(editor.widget), value);
        }
    }
    lostReaction_->setEnabled(model.lostReactionEnabled);
    lostReactionUnit_->setEnabled(model.lostReactionEnabled);

    // The CAN sub-panel resets when the whole panel opens or closes, and when the sub-panel itself
    // opens or closes.
    const bool canReset = reset || model.canSettingsVisible != canShown_;
    canShown_ = model.canSettingsVisible;
    can_->setVisible(model.canSettingsVisible);
    can_->refresh(screen, canReset);
    scaling_->refresh(model);

    Apply(*scalingButton_, model.scaling);
    Apply(*ok_, model.ok);
    Apply(*cancel_, model.cancel);
    // The way to the access level goes with Cancel: away while a sub-panel covers the
    // panel, and still there when the access level leaves nothing else.
    access_->setVisible(model.cancel.visible);
}

// While the scaling group is shown, it decides. Otherwise OK is the target if it is shown and
// enabled. A hidden panel has no target, and the CAN sub-panel is not asked.
QPushButton* OptionsPanel::enterTarget() const {
    if (!isVisible()) return nullptr;
    if (scaling_->isVisible()) return scaling_->enterTarget();
    return Usable(ok_) ? ok_ : nullptr;
}

// Mirrors enterTarget with Cancel.
QPushButton* OptionsPanel::escapeTarget() const {
    if (!isVisible()) return nullptr;
    if (scaling_->isVisible()) return scaling_->escapeTarget();
    return Usable(cancel_) ? cancel_ : nullptr;
}

// When the operator leaves the load-input list, its current text is matched to an item index and
// sent as the selection. The event itself always goes on to the base filter.
bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == loadInput_ && LeftByTheOperator(*loadInput_, *event)) {
        engine_.options().SelectLoadInput(ItemIndexOf(*loadInput_, loadInput_->currentText()));
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace rkx
