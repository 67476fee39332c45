// Asked before the report's save dialog: who the report is for. The workshop's own name
// comes from its setting and is shown, not asked.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace rkx {

struct ReportDetails {
    QString customer;
    QString vehicle;
};

class ReportDetailsDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLongestEntry = 80;

    // `workshop` empty: the dialog says where the name is set.
    ReportDetailsDialog(const QString& workshop, const ReportDetails& last,
                        QWidget* parent = nullptr);
    ReportDetails details() const;

  private:
    QLineEdit* customer_;
    QLineEdit* vehicle_;
};

// Shows the dialog; nothing when the operator cancelled.
std::optional<ReportDetails> AskReportDetails(const QString& workshop, const ReportDetails& last,
                                              QWidget* parent);

}  // namespace rkx
