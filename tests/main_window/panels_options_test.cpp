// The options panel with its CAN sub-panel as widgets over the real engine and the
// simulated controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <stdexcept>

#include "main_window/can_settings_panel.h"
#include "main_window/field_editors.h"
#include "main_window/function_button.h"
#include "main_window/options_panel.h"
#include "main_window/progress_group.h"
#include "settings/field_ranges.h"
#include "support/gui_rig.h"
#include "support/qt_input.h"

namespace rkx::test {
namespace {

constexpr std::int64_t kConnectMs = 2000;
const std::string kDoNotEdit = "Do not edit\r\nuse pulldown menu !!!";

// What a person's choice in a list amounts to: the index moves, then the list reports it.
void Pick(QComboBox& list, int index) {
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// The focus moving on to another control of the window.
void Leave(QWidget& widget, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(&widget, &out);
}

class OptionsPanelTest : public ::testing::Test {
  protected:
    OptionsPanelTest() { rig.start(kConnectMs); }

    template <typename T>
    T& child(const QString& name) {
        auto* widget = rig.window->findChild<T*>(name);
        if (widget == nullptr) throw std::runtime_error("no " + name.toStdString());
        return *widget;
    }
    OptionsPanel& panel() { return rig.window->panel<rkx::OptionsPanel>(); }
    CanSettingsPanel& can() { return panel().canSettings(); }
    const ControllerSettings& record() { return rig.engine->settings(); }
    void open() { rkx::test::PressKey(rig.window.get(), Qt::Key_F4); }
    void goOffline() { rkx::test::PressKey(rig.window.get(), Qt::Key_F10); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : rig.dialogs.shown) out.push_back(box.text);
        return out;
    }
    std::size_t framesStartingWith(char command, std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < rig.port.written.size(); ++i) {
            if (rig.port.written[i].bytes.front() == static_cast<Byte>(command)) ++n;
        }
        return n;
    }

    GuiRig rig;
};

TEST_F(OptionsPanelTest, EveryEditorWritesItsOwnField) {
    open();
    for (const PumpFieldInfo& field : kPumpFields) {
        if (field.info.kind != FieldKind::Numeric) continue;
        SCOPED_TRACE(std::string(field.info.name));
        child<QSpinBox>(ViewText(field.info.control)).setValue(field.info.max);
        EXPECT_EQ(record().*field.member, field.info.max);
    }
    int value = 11;
    for (const CanSignalInfo& signal : kCanSignals) {
        for (const CanFieldInfo& field : kCanFields) {
            if (field.info.kind != FieldKind::Numeric) continue;
            const QString name = ViewText(field.controlPrefix) + ViewText(signal.stem) + '_' +
                                 ViewText(field.info.control);
            SCOPED_TRACE(name.toStdString());
            // Distinct values, so that two editors on one field would show.
            const int v = field.info.min + value++ % (field.info.max - field.info.min + 1);
            child<QSpinBox>(name).setValue(v);
            EXPECT_EQ(record().*signal.member.*field.member, v);
        }
    }
    child<QComboBox>("sComboBox_Prime_puls").setCurrentIndex(2);
    child<QComboBox>("sComboBox_PumpCan_flag_Type").setCurrentIndex(1);
    EXPECT_EQ(record().Prime_puls, 2);
    EXPECT_EQ(record().PumpCan.flag_Type, 1);
}

TEST_F(OptionsPanelTest, NumbersStayWithinTheirRangesAndTakeNoSign) {
    open();
    QSpinBox& pumpMax = child<QSpinBox>("SpinEdit_Pump_max");
    pumpMax.selectAll();
    QTest::keyClicks(&pumpMax, "-5");
    EXPECT_EQ(pumpMax.value(), 5);
    pumpMax.selectAll();
    QTest::keyClicks(&pumpMax, "250");
    EXPECT_LE(pumpMax.value(), 100);
    EXPECT_EQ(record().Pump_max, pumpMax.value());
    EXPECT_EQ(pumpMax.toolTip(), "1...100 %");
}

TEST_F(OptionsPanelTest, CancelRestoresEveryFieldAndThePresetEntryWithoutApplyingIt) {
    EditSettings(*rig.engine, [](ControllerSettings& s) {
        s.RpmCan.Id = 1234;
    });  // in no preset row: a preset applied on Cancel would show
    open();
    const ControllerSettings atOpening = record();

    child<QSpinBox>("SpinEdit_Pump_max").setValue(55);
    Pick(panel().loadInput(), 1);
    panel().canSettingsButton().click();
    QComboBox& byteOrder = child<QComboBox>("sComboBox_RpmCan_flag_Format");
    byteOrder.setCurrentIndex(1 - atOpening.RpmCan.flag_Format);
    child<QSpinBox>("AdvSpinEdit_InjCan_Id").setValue(777);
    Pick(can().presetList(), 2);
    ASSERT_EQ(record().CAN_Msg_preset_values, 2);
    ASSERT_EQ(record().RpmCan.Id, 1280) << "the chosen entry was applied";
    QTest::keyClicks(can().presetList().lineEdit(), "typed");
    can().okButton().click();
    panel().cancelButton().click();

    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(record(), atOpening);
    open();
    panel().canSettingsButton().click();
    EXPECT_EQ(child<QSpinBox>("SpinEdit_Pump_max").value(), atOpening.Pump_max);
    EXPECT_EQ(panel().loadInput().currentIndex(), atOpening.Load_input);
    EXPECT_EQ(byteOrder.currentIndex(), atOpening.RpmCan.flag_Format);
    EXPECT_EQ(child<QSpinBox>("AdvSpinEdit_RpmCan_Id").value(), 1234);
    EXPECT_EQ(child<QSpinBox>("AdvSpinEdit_InjCan_Id").value(), atOpening.InjCan.Id);
    QComboBox& presets = can().presetList();
    EXPECT_EQ(presets.currentIndex(), atOpening.CAN_Msg_preset_values);
    EXPECT_EQ(presets.currentText(), presets.itemText(atOpening.CAN_Msg_preset_values));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(OptionsPanelTest, OkOnlineSendsTheEditedSettings) {
    open();
    EXPECT_EQ(panel().okButton().text(), "&Send to ECU");
    child<QSpinBox>("SpinEdit_Pump_max").setValue(55);
    panel().okButton().click();
    EXPECT_FALSE(panel().isVisible());
    ProgressGroup& progress = rig.window->progressGroup();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.title(), "Down_loading");
    EXPECT_EQ(progress.findChild<QProgressBar*>()->maximum(), 66);
    rig.run(kConnectMs);
    EXPECT_EQ(rig.device.settings()[2] & 0xFF, 55) << "word 2, low byte: Pump_max";
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(OptionsPanelTest, OkOfflineKeepsTheEditsAndSendsNothing) {
    goOffline();
    open();
    EXPECT_EQ(panel().okButton().text(), "&Ok");
    child<QSpinBox>("SpinEdit_Pump_max").setValue(55);
    const std::size_t sent = rig.port.written.size();
    panel().okButton().click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(rig.port.written.size(), sent);
    EXPECT_EQ(record().Pump_max, 55);
    EXPECT_TRUE(rig.window->functionButton(Key::F2).isEnabled());
}

TEST_F(OptionsPanelTest, LoadInputInjectorDisablesTheLostSignalField) {
    open();
    QSpinBox& lost = child<QSpinBox>("SpinEdit_load_input_lost_reaction");
    QLabel& unit = child<QLabel>("sStickyLabel_load_input_lost_reaction");
    const struct {
        int item;
        bool enabled;
    } cases[] = {{1, false}, {0, true}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Pick(panel().loadInput(), c.item);
        EXPECT_EQ(record().Load_input, c.item);
        EXPECT_EQ(lost.isEnabled(), c.enabled);
        EXPECT_EQ(unit.isEnabled(), c.enabled);
    }
    // Opening applies the same rule to what the record holds.
    panel().cancelButton().click();
    EditSettings(*rig.engine, [](ControllerSettings& s) { s.Load_input = 1; });
    open();
    EXPECT_FALSE(lost.isEnabled());
}

TEST_F(OptionsPanelTest, TypedLoadInputWarnsAndIsNeverStoredAsNoItem) {
    open();
    Pick(panel().loadInput(), 0);
    QLineEdit& typed = *panel().loadInput().lineEdit();
    typed.clear();
    QTest::keyClicks(&typed, "In");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kDoNotEdit, kDoNotEdit}));
    EXPECT_EQ(record().Load_input, 0);
    EXPECT_EQ(panel().loadInput().currentText(), "In") << "the editor keeps the text";
    EXPECT_TRUE(child<QSpinBox>("SpinEdit_load_input_lost_reaction").isEnabled());

    Leave(panel().loadInput());
    EXPECT_EQ(boxTexts().size(), 3u) << "leaving the list judges it again";
    Leave(panel().loadInput(), Qt::ActiveWindowFocusReason);
    EXPECT_EQ(boxTexts().size(), 3u) << "a message box taking the focus is no leaving";

    // Every keystroke short of an item warns; text that is exactly an item selects it.
    QTest::keyClicks(&typed, "jector");
    EXPECT_EQ(boxTexts().size(), 3u + 5u);
    EXPECT_EQ(record().Load_input, 1);
    EXPECT_FALSE(child<QSpinBox>("SpinEdit_load_input_lost_reaction").isEnabled());
}

TEST_F(OptionsPanelTest, PresetListAppliesOnChoiceAndOnLeavingAndRefusesTypedText) {
    open();
    panel().canSettingsButton().click();
    ASSERT_TRUE(can().isVisible());
    EXPECT_EQ(can().pos(), QPoint(19, 45));
    QComboBox& presets = can().presetList();
    ASSERT_EQ(presets.count(), 4);
    EXPECT_EQ(presets.itemText(1), "Generic Motorola 500 kbit");

    Pick(presets, 1);
    EXPECT_EQ(record().RpmCan.Id, 256);
    QSpinBox& rpmId = child<QSpinBox>("AdvSpinEdit_RpmCan_Id");
    EXPECT_EQ(rpmId.value(), 256);

    rpmId.setValue(5);
    Leave(presets);
    EXPECT_EQ(record().RpmCan.Id, 256) << "leaving the list applies its entry again";

    rpmId.setValue(5);
    presets.setEditText("no such preset");
    Leave(presets);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kDoNotEdit});
    EXPECT_EQ(record().RpmCan.Id, 5);
    EXPECT_EQ(record().CAN_Msg_preset_values, 1);
}

TEST_F(OptionsPanelTest, ModeListsFollowTheirChoice) {
    open();
    panel().canSettingsButton().click();
    const struct {
        int preset;  // row 3 of the shipped table multiplexes all three signals
        int width;
        bool number;
    } cases[] = {{2, 50, true}, {0, 97, false}};
    for (const auto& c : cases) {
        Pick(can().presetList(), c.preset);
        for (int signal = 0; signal < 3; ++signal) {
            SCOPED_TRACE(testing::Message() << "preset " << c.preset << " signal " << signal);
            const QString stem = ViewText(kCanSignals[static_cast<std::size_t>(signal)].stem);
            EXPECT_EQ(can().modeList(signal).width(), c.width);
            EXPECT_EQ(can().modeNumber(signal).isVisible(), c.number);
            EXPECT_EQ(child<QComboBox>("sComboBox_" + stem + "_flag_Mode_Format").isEnabled(),
                      c.number);
            EXPECT_EQ(child<QSpinBox>("sDecimalSpinEdit_" + stem + "_Mode_Startbit").isEnabled(),
                      c.number);
        }
    }
    // Choosing "M=" by hand does the same for its own signal only.
    can().modeList(1).setCurrentIndex(1);
    EXPECT_EQ(record().InjCan.flag_Mode, 1);
    EXPECT_EQ(can().modeList(1).width(), 50);
    EXPECT_TRUE(can().modeNumber(1).isVisible());
    EXPECT_EQ(can().modeList(0).width(), 97);

    ASSERT_FALSE(rig.screen().can.mode[1].dropDownVisible);
    QTest::mousePress(&can().modeList(1), Qt::LeftButton);
    can().modeList(1).hidePopup();
    EXPECT_TRUE(rig.screen().can.mode[1].dropDownVisible);
}

TEST_F(OptionsPanelTest, EnterAndEscapeActOnOkAndCancelUnlessTheFocusedButtonTakesThem) {
    goOffline();
    open();
    QSpinBox& pumpMax = child<QSpinBox>("SpinEdit_Pump_max");
    pumpMax.setValue(55);
    // A focused button takes Enter itself: here Cancel, which drops the edit.
    panel().cancelButton().setFocus();
    rkx::test::PressKey(&panel().cancelButton(), Qt::Key_Return);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_NE(record().Pump_max, 55);

    open();
    pumpMax.setValue(55);
    rkx::test::PressKey(&pumpMax, Qt::Key_Return);  // a number field leaves Enter to the panel
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(record().Pump_max, 55) << "OK kept the edit";

    open();
    pumpMax.setValue(66);
    rkx::test::PressKey(&pumpMax, Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(record().Pump_max, 55) << "Cancel restored it";

    rkx::test::PressKey(rig.window.get(), Qt::Key_Escape);
    rkx::test::PressKey(rig.window.get(), Qt::Key_Return);
    EXPECT_FALSE(panel().isVisible()) << "nothing to act on while the panel is closed";
}

TEST_F(OptionsPanelTest, EscapeWithTheFocusInAListStillRestores) {
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    EditSettings(*rig.engine, [](ControllerSettings& s) { s.RpmCan.Id = 1234; });
    open();
    const ControllerSettings atOpening = record();
    panel().canSettingsButton().click();
    QComboBox& presets = can().presetList();
    presets.setFocus();
    Pick(presets, 2);
    can().okButton().click();
    panel().loadInput().setFocus();
    Pick(panel().loadInput(), 2);
    ASSERT_EQ(QApplication::focusWidget(), &panel().loadInput());
    rkx::test::PressKey(&panel().loadInput(), Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(record(), atOpening) << "closing the panel is no leaving of the list";
}

TEST_F(OptionsPanelTest, AccessLevelButtonGoesWithCancelAndTheQuestionMarkTogglesTheInfo) {
    open();
    EXPECT_TRUE(panel().accessButton().isVisible());
    EXPECT_EQ(panel().accessButton().text(), "Change User access level");
    QAbstractButton& indicator = panel().inputModeIndicator();
    EXPECT_EQ(indicator.text(), "?");
    indicator.click();
    EXPECT_TRUE(rig.info->isVisible());
    indicator.click();
    EXPECT_FALSE(rig.info->isVisible());

    panel().scalingButton().click();
    EXPECT_FALSE(panel().accessButton().isVisible());
    EXPECT_FALSE(panel().pumpSettings().isVisible());
}

TEST(NoAccessOptions, OnlyCancelAndTheWayToTheAccessLevelRemain) {
    GuiRigOptions options;
    options.device.accessWord = 0x0010;
    GuiRig rig(options);
    rig.start(kConnectMs);
    rkx::test::PressKey(rig.window.get(), Qt::Key_F4);
    OptionsPanel& panel = rig.window->panel<rkx::OptionsPanel>();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.scalingButton().isVisible());
    EXPECT_FALSE(panel.okButton().isVisible());
    EXPECT_TRUE(panel.cancelButton().isVisible());
    EXPECT_TRUE(panel.accessButton().isVisible());
}

}  // namespace
}  // namespace rkx::test
