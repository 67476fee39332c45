// Editors made from the field table, and the rules for showing a record value in them. An
// edit goes to the engine at once, and a redraw from the record leaves an editor alone
// while it already shows the value, so that text being typed survives the redraws that
// live data causes ten times a second.
#pragma once

#include <QString>

#include "settings/controller_settings.h"
#include "settings/field_ranges.h"

class QComboBox;
class QEvent;
class QLabel;
class QSpinBox;
class QWidget;

namespace rkx {

// Where one editor's value lives in the record.
using FieldSlot = SettingsField;

// Whole numbers within the field's range (no sign can be typed), the hint as tool tip.
QSpinBox* MakeNumberField(const FieldInfo& field, const QString& name, QWidget* parent);

// The field's items in index order. Lists take no typed text unless `editable`.
QComboBox* MakeListField(const FieldInfo& field, const QString& name, QWidget* parent,
                         bool editable = false);

// A caption right-aligned before an editor, or a unit after it.
QLabel* MakeCaption(const QString& text, QWidget* parent);
QLabel* MakeUnit(const QString& text, QWidget* parent);

void ShowNumber(QSpinBox& box, int value);
// An index beyond the last item shows no item; the record keeps the index.
void ShowListIndex(QComboBox& box, int index);
// As ShowListIndex, and text typed into an editable list gives way to the item's.
void ResetList(QComboBox& box, int index);

// The focus left `editor` for another control of the window. Another window or the list's
// own pop-up taking the focus is no leaving, nor is the editor's panel being closed.
bool LeftByTheOperator(const QWidget& editor, const QEvent& event);

// The item whose text is exactly `text`, or -1: what typed text selects.
int ItemIndexOf(const QComboBox& box, const QString& text);

QString ViewText(std::string_view text);

}  // namespace rkx
