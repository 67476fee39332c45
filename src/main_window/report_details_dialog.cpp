/*
 * A modal form that shows the workshop name and asks for the customer and the vehicle, pre-filled
 * with the last answers. AskReportDetails runs it with exec and returns the details when it is
 * accepted, and nothing otherwise. details() reads the two fields back with their whitespace
 * trimmed and collapsed.
 */
#include "main_window/report_details_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "report/workshop_setting.h"

namespace rkx {

ReportDetailsDialog::ReportDetailsDialog(const QString& workshop, const ReportDetails& last,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("reportDetailsDialog"));
    setWindowTitle(QStringLiteral("Service report"));
    auto* form = new QFormLayout(this);
    // With an empty workshop name the label says where that name is set instead of leaving the row
    // blank.
    auto* workshopLabel = new QLabel(
        workshop.isEmpty() ? QStringLiteral("not set (Workshop in the [Report] section of %1)")
                                 .arg(QString::fromLatin1(kWorkshopFileName))
                           : workshop,
        this);
    workshopLabel->setObjectName(QStringLiteral("reportWorkshop"));
    form->addRow(QStringLiteral("Workshop:"), workshopLabel);
    const auto entry = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        // Both entries are capped at kLongestEntry (80) characters; further typing is refused.
        edit->setMaxLength(kLongestEntry);
        edit->setMinimumWidth(260);
        return edit;
    };
    customer_ = entry("reportCustomer", last.customer);
    vehicle_ = entry("reportVehicle", last.vehicle);
    form->addRow(QStringLiteral("Customer:"), customer_);
    form->addRow(QStringLiteral("Vehicle:"), vehicle_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the Ok button's text changes; accepting still just closes the dialog, which saves
    // nothing itself.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Save report..."));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ReportDetails ReportDetailsDialog::details() const {
    // Simplifying turns "  red   van " into "red van", and an entry of only spaces comes back
    // empty.
    return {customer_->text().simplified(), vehicle_->text().simplified()};
}

std::optional<ReportDetails> AskReportDetails(const QString& workshop, const ReportDetails& last,
                                              QWidget* parent) {
    // The dialog lives on the stack and is destroyed when this function returns, after its details
    // have been read.
    ReportDetailsDialog dialog(workshop, last, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.details();
}

}  // namespace rkx
