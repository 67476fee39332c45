/*
 * Lets the operator try a new pixel density and then keep or drop it. Change applies the field's
 * density at once through DisplayScale and shows a cover panel with Save and Cancel. Save asks the
 * engine's options to store it and, on success, records it as DisplayScale's saved density; Cancel
 * reapplies the saved density and tells the engine to revert. open clears the cover and hands the
 * engine the current density, and refresh resets the field from the model each time the group
 * becomes visible. enterTarget and escapeTarget tell the caller which button Enter and Escape
 * should press.
 */
#include "main_window/scaling_group.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "look/colours.h"
#include "main_window/display_scale.h"
#include "settings/small_files.h"

namespace rkx {

namespace {

// The cover panel's size; it is centred horizontally over the group.
constexpr int kProgressWidth = 497;
constexpr int kProgressHeight = 126;

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A focused button takes Enter itself, as the marked button takes it otherwise.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

ScalingGroup::ScalingGroup(Engine& engine, DisplayScale& scale, QWidget* parent)
    : QGroupBox(QStringLiteral("Scaling"), parent), engine_(engine), scale_(scale) {
    setObjectName(QStringLiteral("sGroupBox_Scaling"));
    setFixedSize(kWidth, kHeight);

    caption_ = new QLabel(QStringLiteral("Change from  96 PPI to :"), this);
    caption_->setObjectName(QStringLiteral("Label_change_from"));
    caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption_->setGeometry(20, 40, 250, 26);
    field_ = new QSpinBox(this);
    field_->setObjectName(QStringLiteral("sDecimalSpinEdit_New_PPI"));
    // The range comes from the settings file's limits. The field starts at kDesignPpi until
    // refresh fills in the model's value when the group opens.
    field_->setRange(sc_ini::kMinPpi, sc_ini::kMaxPpi);
    field_->setValue(kDesignPpi);
    field_->setAlignment(Qt::AlignCenter);
    field_->setGeometry(280, 40, 70, 26);
    auto* unit = new QLabel(QStringLiteral("PPI"), this);
    unit->setObjectName(QStringLiteral("sStickyLabel_PPI"));
    unit->setGeometry(358, 40, 30, 26);
    auto* unitText = new QLabel(QStringLiteral("(Pixels Per Inch)"), this);
    unitText->setObjectName(QStringLiteral("sStickyLabel2"));
    unitText->setGeometry(394, 40, 150, 26);

    change_ = Button(QStringLiteral("Chan&ge"), "Button_Change_scaling_main", this);
    // Change is the default button of the group itself, and Save is the default of the cover
    // panel.
    change_->setDefault(true);
    change_->setGeometry(232, 96, 105, 28);
    cancel_ = Button(QStringLiteral("&Cancel"), "Button_Cancel_Scaling_main", this);
    cancel_->setGeometry(352, 96, 105, 28);

    // Over the group's own controls while a change is applied and then decided on.
    progress_ = new QFrame(this);
    progress_->setObjectName(QStringLiteral("Panel_Scaling_in_Progress"));
    progress_->setFrameShape(QFrame::Box);
    PaintBackground(*progress_, kWindowColour);
    progress_->setGeometry((kWidth - kProgressWidth) / 2, 14, kProgressWidth, kProgressHeight);
    note_ = new QLabel(QStringLiteral("Scaling in Progress please wait."), progress_);
    note_->setObjectName(QStringLiteral("Label_please_wait"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setStyleSheet(QStringLiteral("color: white;"));
    note_->setGeometry(0, 14, kProgressWidth, 24);
    restart_ = new QLabel(QStringLiteral("(restart the program after saving)"), progress_);
    restart_->setObjectName(QStringLiteral("Label_restart_the_program_after_that_txt"));
    restart_->setAlignment(Qt::AlignCenter);
    restart_->setStyleSheet(QStringLiteral("color: #ff8000;"));
    restart_->setGeometry(0, 44, kProgressWidth, 22);
    save_ = Button(QStringLiteral("&Save"), "Button_Save_Scaling", progress_);
    save_->setDefault(true);
    save_->setGeometry(kProgressWidth / 2 - 115, 82, 105, 28);
    cancelScaling_ = Button(QStringLiteral("&Cancel"), "Button_Cancel_Scaling", progress_);
    cancelScaling_->setGeometry(kProgressWidth / 2 + 10, 82, 105, 28);
    // The cover starts hidden. showDecision(false) also hides the restart note and both decision
    // buttons, so during a change only the please-wait note shows.
    progress_->hide();
    showDecision(false);

    connect(change_, &QPushButton::clicked, this, [this] { change(); });
    // This only tells the engine; the group is hidden by a later refresh whose model no longer
    // shows it.
    connect(cancel_, &QPushButton::clicked, this, [this] { engine_.options().CloseScaling(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelScaling_, &QPushButton::clicked, this, [this] { cancelChange(); });
}

void ScalingGroup::open() {
    progress_->hide();
    showDecision(false);
    // The cover is reset locally before the engine is told the density now in force.
    engine_.options().OpenScaling(scale_.ppi());
}

void ScalingGroup::refresh(const OptionsPanelModel& model) {
    setVisible(model.scalingGroupVisible);
    caption_->setText(QString::fromStdString(model.scalingCaption));
    // The field starts from the density in force each time the group opens.
    if (model.scalingGroupVisible && !wasVisible_) showField(model);
    // Remembering the last visible state resets the field only on the change from hidden to shown,
    // so later refreshes don't overwrite what the operator is typing.
    wasVisible_ = model.scalingGroupVisible;
    // Hiding the group also takes down any cover left open, so the group reopens without it.
    if (!model.scalingGroupVisible) progress_->hide();
}

void ScalingGroup::showField(const OptionsPanelModel& model) {
    field_->setValue(model.newPpi);
}

void ScalingGroup::showDecision(bool shown) {
    restart_->setVisible(shown);
    save_->setVisible(shown);
    cancelScaling_->setVisible(shown);
}

void ScalingGroup::change() {
    note_->setText(QStringLiteral("Scaling in Progress please wait."));
    progress_->show();
    // Once, so that the note is on the screen before the rescaling holds the thread.
    QCoreApplication::processEvents();
    // Commits text typed but not yet confirmed, such as 120 without Enter, so that value() returns
    // it.
    field_->interpretText();
    // The new density takes effect before the operator decides; Save and Cancel appear only
    // afterwards.
    scale_.apply(field_->value());
    showDecision(true);
    save_->setFocus();
}

void ScalingGroup::save() {
    // Saves the density in force, not whatever the field holds now.
    const int ppi = scale_.ppi();
    // The saved density changes only when the engine reports success; the cover closes either way.
    if (engine_.options().SaveScaling(ppi)) scale_.setSavedPpi(ppi);
    progress_->hide();
}

void ScalingGroup::cancelChange() {
    // The note changes and the decision buttons go before the repaint, so the wait note alone is
    // on screen while the saved density is reapplied.
    note_->setText(QStringLiteral("Cancel Scaling in Progress please wait."));
    showDecision(false);
    QCoreApplication::processEvents();
    scale_.apply(scale_.savedPpi());
    progress_->hide();
    // The engine reverts only after the density is back, and with that density; the field is then
    // reset from the engine's current screen model.
    engine_.options().RevertScaling(scale_.ppi());
    showField(engine_.screen().options);
}

// Null while the group is hidden, or while the cover is up without its Save button, so Enter does
// nothing in the middle of a change.
QPushButton* ScalingGroup::enterTarget() const {
    if (!isVisible()) return nullptr;
    if (progress_->isVisible()) return save_->isVisible() ? save_ : nullptr;
    return change_;
}

// Mirrors enterTarget: Escape presses the cover's Cancel while the decision is shown, and the
// group's Cancel when no cover is up.
QPushButton* ScalingGroup::escapeTarget() const {
    if (!isVisible()) return nullptr;
    if (progress_->isVisible()) return cancelScaling_->isVisible() ? cancelScaling_ : nullptr;
    return cancel_;
}

}  // namespace rkx
