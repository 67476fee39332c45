/*
 * Builds spin boxes, combo boxes and aligned labels from a field's table entry, and shows record
 * values in them. Each Show or Reset function returns early when the editor already shows the
 * value, so an untouched editor is left alone, and a QSignalBlocker around each change keeps a
 * redraw from being taken as an edit.
 */
#include "main_window/field_editors.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace rkx {

QString ViewText(std::string_view text) {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QSpinBox* MakeNumberField(const FieldInfo& field, const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(field.min, field.max);
    box->setValue(field.defaultValue);
    box->setToolTip(ViewText(field.hint));
    return box;
}

QComboBox* MakeListField(const FieldInfo& field, const QString& name, QWidget* parent,
                         bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    if (editable) {
        // Typed text is judged by the handlers; it never becomes an item or completes to one.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    for (std::string_view item : field.items) box->addItem(ViewText(item));
    // The field's default value serves as the item index here.
    box->setCurrentIndex(field.defaultValue);
    box->setToolTip(ViewText(field.hint));
    return box;
}

QLabel* MakeCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* MakeUnit(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void ShowNumber(QSpinBox& box, int value) {
    if (box.value() == value) return;
    const QSignalBlocker block(&box);
    box.setValue(value);
}

namespace {

int Shown(const QComboBox& box, int index) {
    // Example: index 5 on a three-item list gives -1, which selects no item.
    return index >= 0 && index < box.count() ? index : -1;
}

}  // namespace

void ShowListIndex(QComboBox& box, int index) {
    const int shown = Shown(box, index);
    if (box.currentIndex() == shown) return;
    const QSignalBlocker block(&box);
    box.setCurrentIndex(shown);
}

void ResetList(QComboBox& box, int index) {
    ShowListIndex(box, index);
    // A list that takes no typed text has no edit text to reset.
    if (!box.isEditable()) return;
    const int shown = Shown(box, index);
    const QString text = shown >= 0 ? box.itemText(shown) : QString();
    if (box.currentText() == text) return;
    const QSignalBlocker block(&box);
    box.setEditText(text);
}

bool LeftByTheOperator(const QWidget& editor, const QEvent& event) {
    if (event.type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    // A hidden editor is no leaving either, which covers its panel being closed while it holds the
    // focus.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    return editor.isVisibleTo(editor.window());
}

int ItemIndexOf(const QComboBox& box, const QString& text) {
    for (int i = 0; i < box.count(); ++i) {
        if (box.itemText(i) == text) return i;
    }
    return -1;
}

}  // namespace rkx
