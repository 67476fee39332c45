/*
 * Lays out the CAN settings panel: a preset list across the top, three side-by-side group boxes
 * with one editor per kCanFields entry for each CAN signal, and an Ok button. Each editor records
 * its widget and FieldSlot in editors_, so refresh can write every value from the controller
 * record and showModeControls can find a signal's mode fields. Edits go straight to
 * engine_.editor(). Choosing a Mode reruns the engine's mode logic and redraws the panel without
 * resetting the preset text. An event filter reports when the operator leaves the preset list and
 * when a Mode list is pressed.
 */
#include "main_window/can_settings_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace rkx {

namespace {

constexpr int kGroupTop = 58;
constexpr int kGroupWidth = 207;
constexpr int kGroupHeight = 316;
constexpr int kGroupGap = 10;
constexpr int kFirstRow = 26;
constexpr int kRowPitch = 28;
constexpr int kRowHeight = 24;
constexpr int kCaptionWidth = 92;
constexpr int kControlLeft = 100;
constexpr int kNumberWidth = 70;
constexpr int kListWidth = 97;
constexpr int kModeNumberWidth = 44;

// The Mode list without its drop-down button, as the design has it until a mouse press.
const char* const kNoDropDown =
    "QComboBox::drop-down { width: 0px; border: none; } QComboBox::down-arrow { image: none; }";

}  // namespace

CanSettingsPanel::CanSettingsPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("CAN settings"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_CAN_settings"));
    setFixedSize(kWidth, kHeight);

    const FieldInfo& presetField = FindPumpField("CAN_Msg_preset_values")->info;
    auto* presetCaption = MakeCaption(ViewText(presetField.caption), this);
    presetCaption->setGeometry(10, 26, 130, kRowHeight);
    presets_ = MakeListField(presetField, ViewText(presetField.control), this, true);
    presets_->setGeometry(146, 26, 300, kRowHeight);
    // The filter lets eventFilter notice the operator leaving the list, so the typed text can be
    // taken as the preset choice.
    presets_->installEventFilter(this);
    connect(presets_, &QComboBox::activated, this,
            [this](int index) { engine_.options().SelectPreset(index); });

    for (int signal = 0; signal < 3; ++signal) {
        const CanSignalInfo& info = kCanSignals[static_cast<std::size_t>(signal)];
        auto* group = new QGroupBox(ViewText(info.caption), this);
        group->setObjectName(QStringLiteral("sGroupBox_") + ViewText(info.stem));
        // Groups stand 217 pixels apart: x is 10, 227 and 444, and the last ends at 651 inside the
        // 663-pixel panel.
        group->setGeometry(10 + signal * (kGroupWidth + kGroupGap), kGroupTop, kGroupWidth,
                           kGroupHeight);
        buildSignal(signal, group);
    }

    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setObjectName(QStringLiteral("Button_CAN_settings_Ok"));
    ok_->setGeometry(kWidth - 110, kHeight - 36, 100, 28);
    connect(ok_, &QPushButton::clicked, this, [this] { engine_.options().CloseCanSettings(); });
}

void CanSettingsPanel::buildSignal(int signal, QWidget* group) {
    const CanSignalInfo& info = kCanSignals[static_cast<std::size_t>(signal)];
    const QString stem = ViewText(info.stem);
    SignalControls& controls = signals_[static_cast<std::size_t>(signal)];
    int row = 0;
    for (const CanFieldInfo& field : kCanFields) {
        const QString name =
            ViewText(field.controlPrefix) + stem + '_' + ViewText(field.info.control);
        const FieldSlot slot{nullptr, info.member, field.member};
        const bool isModeNumber = field.member == &CanSignalSettings::Mode_Num;
        // The Mode number gets no row of its own. row - 1 puts it on the row of the last visible
        // field before it, at x 153, which lies inside the 97-pixel list span (100 to 197), so it
        // clears the list only once showModeControls narrows that list.
        const int top = kFirstRow + (isModeNumber ? row - 1 : row) * kRowPitch;

        QWidget* editor = nullptr;
        if (field.info.kind == FieldKind::Numeric) {
            QSpinBox* box = MakeNumberField(field.info, name, group);
            connect(box, &QSpinBox::valueChanged, this,
                    [this, slot](int value) { engine_.editor().SetSetting(slot, value); });
            editor = box;
            if (isModeNumber) {
                controls.number = box;
                box->setGeometry(kControlLeft + 50 + 3, top, kModeNumberWidth, kRowHeight);
            } else {
                box->setGeometry(kControlLeft, top, kNumberWidth, kRowHeight);
            }
        } else {
            QComboBox* list = MakeListField(field.info, name, group);
            list->setGeometry(kControlLeft, top, kListWidth, kRowHeight);
            const bool isMode = field.member == &CanSignalSettings::flag_Mode;
            connect(list, &QComboBox::currentIndexChanged, this,
                    [this, slot, signal, isMode](int index) {
                        // A cleared list reports index -1, which is not a setting and is dropped.
                        if (index < 0) return;
                        engine_.editor().SetSetting(slot, index);
                        if (!isMode) return;
                        // Only the Mode list changes which mode controls are shown. refresh with
                        // reset false redraws them while keeping any text typed into the preset
                        // list.
                        engine_.options().RefreshModeControls(signal);
                        refresh(engine_.screen(), false);
                    });
            if (isMode) {
                controls.mode = list;
                list->installEventFilter(this);
            }
            editor = list;
        }
        // These three fields are the ones showModeControls enables or disables per signal.
        const bool modeField = field.member == &CanSignalSettings::flag_Mode_Format ||
                               field.member == &CanSignalSettings::Mode_Startbit ||
                               field.member == &CanSignalSettings::Mode_Length;
        editors_.push_back({editor, slot, modeField});

        if (!isModeNumber) {
            // The first signal's group carries the full captions, and the other two use the
            // field's otherCaption.
            const std::string_view caption = signal == 0 ? field.info.caption : field.otherCaption;
            QLabel* label = MakeCaption(ViewText(caption), group);
            label->setGeometry(4, top, kCaptionWidth, kRowHeight);
            label->setVisible(field.visible);
            editor->setVisible(field.visible);
            // Hidden fields keep their editors but take no row, so the visible ones close up.
            if (field.visible) ++row;
        }
    }
}

void CanSettingsPanel::refresh(const ScreenModel& screen, bool reset) {
    // A changed name list is rebuilt under a signal blocker, so clearing and refilling does not
    // fire activated. The rebuild also forces a reset, since the old index and text no longer
    // apply.
    if (screen.can.presetNames != presetNames_) {
        presetNames_ = screen.can.presetNames;
        const QSignalBlocker block(presets_);
        presets_->clear();
        for (const std::string& name : presetNames_)
            presets_->addItem(QString::fromStdString(name));
        reset = true;
    }
    const ControllerSettings& record = engine_.settings();
    const int preset = record.CAN_Msg_preset_values;
    if (reset) {
        ResetList(*presets_, preset);
    } else {
        ShowListIndex(*presets_, preset);
    }
    for (const Editor& editor : editors_) {
        const int value = editor.slot.in(record);
        // Only spin boxes and combo boxes are built, so any editor that is not a spin box is a
        // list.
        if (auto* box = qobject_cast<QSpinBox*>(editor.widget)) {
            ShowNumber(*box, value);
        } else {
            ShowListIndex(*static_cast<QComboBox*>(editor.widget), value);
        }
    }
    for (int signal = 0; signal < 3; ++signal) {
        showModeControls(signal, screen.can.mode[static_cast<std::size_t>(signal)]);
    }
}

void CanSettingsPanel::showModeControls(int signal, const ModeControlsModel& model) {
    SignalControls& controls = signals_[static_cast<std::size_t>(signal)];
    // Width and drop-down state are cached, so the resize and the style sheet change run only when
    // the model changes them. Width starts at 0, so the first refresh sizes the list to the model.
    if (controls.width != model.listWidth) {
        controls.width = model.listWidth;
        controls.mode->resize(model.listWidth, kRowHeight);
    }
    if (controls.dropDownShown != model.dropDownVisible) {
        controls.dropDownShown = model.dropDownVisible;
        // An empty style sheet restores the normal drop-down, which matches dropDownShown's
        // initial true.
        controls.mode->setStyleSheet(model.dropDownVisible ? QString()
                                                           : QString::fromLatin1(kNoDropDown));
    }
    controls.number->setVisible(model.numberVisible);
    const CanSignalSettings ControllerSettings::*member =
        kCanSignals[static_cast<std::size_t>(signal)].member;
    for (const Editor& editor : editors_) {
        // Mode fields are matched to this signal by comparing each slot's signal member with the
        // signal's member pointer.
        if (editor.modeField && editor.slot.signal == member) {
            editor.widget->setEnabled(model.modeFieldsEnabled);
        }
    }
}

void CanSettingsPanel::presetListLeft() {
    // The list's current text is looked up among its items, so a typed name that matches an item
    // selects that preset.
    engine_.options().SelectPreset(ItemIndexOf(*presets_, presets_->currentText()));
}

bool CanSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == presets_ && LeftByTheOperator(*presets_, *event)) {
        presetListLeft();
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (int signal = 0; signal < 3; ++signal) {
            if (watched == signals_[static_cast<std::size_t>(signal)].mode) {
                engine_.options().ModeListPressed(signal);
            }
        }
    }
    // Events are only watched and never consumed, so the lists still handle them as usual.
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace rkx
