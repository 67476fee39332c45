/*
 * Draws a service report onto A4 pages in millimetre coordinates, converted to device pixels at
 * 300 dpi. Layout runs the same sequence of sections twice: first with no painter and no writer,
 * where every drawing helper returns early and only the position and page counter move, then with
 * both, breaking pages at the same places. WriteServiceReportPdf takes the page count from the
 * first pass for the footers' "page x of y" and uses the second to fill the PDF, which replaces
 * the target through a QSaveFile only when everything succeeded.
 */
#include "report/report_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <functional>

namespace rkx {
namespace {

// Device resolution; the writer is set to the same value, so Px gives true millimetres on paper.
constexpr int kDpi = 300;
constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr double kMarginMm = 15.0;
// 180 mm of usable width; each table's column widths add up to this.
constexpr double kContentWidthMm = kPageWidthMm - 2 * kMarginMm;
constexpr double kRowMm = 5.0;
constexpr double kFooterMm = 8.0;      // kept free at the bottom of each page
constexpr double kSignatureMm = 28.0;  // the block's 21 mm, its gap above and a little air
// 8.5 mm in all: 3 mm of space above the title, the title's row, then 0.5 mm, as section() steps
// it.
constexpr double kSectionMm = 3 + kRowMm + 0.5;  // a section's heading
// The signature block never stands alone on a page: when it does not fit below the
// comparison, at least this many of the comparison's rows go over with it.
constexpr int kRowsKeptWithSignature = 3;

// At 300 dpi one millimetre is about 11.81 pixels, so the 15 mm margin lands at about 177 pixels.
double Px(double mm) {
    return mm * kDpi / 25.4;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// An empty text prints as an en dash, so a blank field reads as deliberately empty.
QString OrDash(const std::string& text) {
    return text.empty() ? QStringLiteral("\u2013") : Q(text);
}

// A setting's value as the panel shows it: the item for list fields, the number otherwise.
QString Shown(const ReportSetting& s) {
    return s.itemText.empty() ? Q(s.value) : Q(s.itemText);
}

QString Number(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// Lays out the report top to bottom. Without a painter it only measures, so the page count
// is known before the first page is drawn.
class Layout {
  public:
    // Painter and writer are both null (measuring) or both set; pages is the measured total, 0
    // while measuring.
    Layout(QPainter* painter, QPdfWriter* writer, const ServiceReport& report, int pages)
        : p_(painter), writer_(writer), report_(report), pages_(pages) {}

    // The order here is the order on paper, each step continuing at y_ where the last stopped.
    // Returns the last page's number, which is the page count; the final footer() covers the last
    // page, while newPage draws the earlier pages' footers.
    int run() {
        header();
        identity();
        pumpSettings();
        canSignals();
        accessLevel();
        testResults();
        comparison();
        signature();
        footer();
        return page_;
    }

  private:
    // Lowest y a content row may reach: 297 - 15 - 8 = 274 mm.
    double bottom() const { return kPageHeightMm - kMarginMm - kFooterMm; }

    // Breaks only when mm more would pass bottom(); continued, when given, redraws a table's
    // header row at the top of the new page.
    void ensure(double mm, const std::function<void()>& continued = {}) {
        if (y_ + mm <= bottom()) return;
        newPage(continued);
    }

    // The footer comes first because it belongs to the page being closed and prints page_ before
    // the increment. While measuring, writer_ is null and only the counter and y_ change.
    void newPage(const std::function<void()>& continued) {
        footer();
        if (writer_) writer_->newPage();
        ++page_;
        y_ = kMarginMm;
        if (continued) continued();
    }

    void font(double points, bool bold = false, bool italic = false) {
        if (!p_) return;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        p_->setFont(f);
    }

    // Each text fills one row of kRowMm at y_; text wider than w is shortened in the middle, never
    // wrapped, so long values cannot change the layout.
    void text(double x, double w, const QString& s, Qt::Alignment align = Qt::AlignLeft) {
        if (!p_) return;
        const QRectF r(Px(x), Px(y_), Px(w), Px(kRowMm));
        const QString elided =
            p_->fontMetrics().elidedText(s, Qt::ElideMiddle, static_cast<int>(r.width()));
        p_->drawText(r, static_cast<int>(align | Qt::AlignVCenter), elided);
    }

    void line(double x0, double x1, double width = 0.2, Qt::PenStyle style = Qt::SolidLine) {
        if (!p_) return;
        p_->setPen(QPen(Qt::black, Px(width), style));
        p_->drawLine(QPointF(Px(x0), Px(y_)), QPointF(Px(x1), Px(y_)));
    }

    void shade(double x, double w, double h) {
        if (!p_) return;
        p_->fillRect(QRectF(Px(x), Px(y_), Px(w), Px(h)), QColor(225, 225, 225));
    }

    // Asks for three rows so a heading is never left at a page's foot with nothing under it.
    void section(const QString& title) {
        ensure(kRowMm * 3);
        y_ += 3;
        font(11, true);
        text(kMarginMm, kContentWidthMm, title);
        y_ += kSectionMm - 3;
    }

    // A table row; a header row is shaded and bold.
    void row(const std::vector<double>& widths, const QStringList& cells, bool head = false) {
        if (head) shade(kMarginMm, kContentWidthMm, kRowMm);
        font(8.5, head);
        double x = kMarginMm;
        // Each cell gets its column's width less 1 mm on each side; cells and widths pair by
        // index, so there must be no more cells than widths.
        for (int i = 0; i < cells.size(); ++i) {
            text(x + 1, widths[static_cast<std::size_t>(i)] - 2, cells[i]);
            x += widths[static_cast<std::size_t>(i)];
        }
        // The rule goes under the row, thicker under a header row.
        y_ += kRowMm;
        line(kMarginMm, kMarginMm + kContentWidthMm, head ? 0.3 : 0.1);
    }

    void field(double x, double labelW, double valueW, const QString& label, const QString& value) {
        font(9);
        text(x, labelW, label);
        font(9, true);
        text(x + labelW, valueW, value);
    }

    void header() {
        y_ = kMarginMm;
        font(16, true);
        text(kMarginMm, kContentWidthMm, QStringLiteral("R-KX service report"));
        y_ += kRowMm + 2;
        line(kMarginMm, kMarginMm + kContentWidthMm, 0.5);
        y_ += 2;
    }

    void identity() {
        const double half = kContentWidthMm / 2;
        // Two label/value pairs per row: each 90 mm half has a 38 mm label and a 52 mm value.
        const auto pair = [&](const QString& leftLabel, const QString& left,
                              const QString& rightLabel, const QString& right) {
            field(kMarginMm, 38, half - 38, leftLabel, left);
            field(kMarginMm + half, 38, half - 38, rightLabel, right);
            y_ += kRowMm;
        };
        pair(QStringLiteral("Date and time:"), Q(report_.printedAt),
             QStringLiteral("Tool version:"),
             Q(report_.toolName) + QLatin1Char(' ') + Q(report_.toolVersion));
        pair(QStringLiteral("Controller serial:"), OrDash(report_.serial),
             QStringLiteral("Controller version:"), OrDash(report_.controllerVersion));
        pair(QStringLiteral("Workshop:"), OrDash(report_.workshop),
             QStringLiteral("Interface version:"), OrDash(report_.interfaceVersion));
        pair(QStringLiteral("Customer:"), OrDash(report_.customer), QStringLiteral("Vehicle:"),
             OrDash(report_.vehicle));
    }

    void pumpSettings() {
        section(QStringLiteral("Pump settings"));
        const std::vector<double> widths = {75, 55, 50};
        auto head = [&] {
            row(widths,
                {QStringLiteral("Setting"), QStringLiteral("Value"), QStringLiteral("Unit")}, true);
        };
        head();
        for (const ReportSetting& s : report_.settings) {
            // Only this group appears here; every other group belongs to canSignals().
            if (s.group != "Pump settings") continue;
            // Passing head repeats the column titles when the table runs onto a new page.
            ensure(kRowMm, head);
            row(widths, {Q(s.caption), Shown(s), Q(s.unit)});
        }
    }

    // The three CAN signals side by side, as their panel shows them.
    void canSignals() {
        section(QStringLiteral("CAN signals"));
        // groups holds group names in the order the settings list them; firstGroup holds the first
        // group's settings, whose captions label the rows.
        std::vector<std::string> groups;
        std::vector<const ReportSetting*> firstGroup;
        for (const ReportSetting& s : report_.settings) {
            if (s.group == "Pump settings") continue;
            if (groups.empty() || groups.back() != s.group) groups.push_back(s.group);
            if (s.group == groups.front()) firstGroup.push_back(&s);
        }
        if (groups.empty()) return;
        const double first = 45;
        // The 135 mm beside the caption column are shared equally; three groups get 45 mm each.
        const double each = (kContentWidthMm - first) / static_cast<double>(groups.size());
        std::vector<double> widths = {first};
        QStringList heads = {QStringLiteral("Field")};
        for (const std::string& g : groups) {
            widths.push_back(each);
            heads << Q(g);
        }
        auto head = [&] { row(widths, heads, true); };
        head();
        // The row count comes from the first group alone: a group with fewer settings leaves cells
        // empty, one with more has the extra ones left out.
        const std::size_t rows = firstGroup.size();
        for (std::size_t i = 0; i < rows; ++i) {
            QStringList cells = {Q(firstGroup[i]->caption)};
            for (const std::string& g : groups) {
                // Finds group g's i-th setting by counting through the whole list, so rows pair
                // settings by their position within each group.
                std::size_t k = 0;
                QString value;
                for (const ReportSetting& s : report_.settings) {
                    if (s.group != g) continue;
                    if (k++ == i) {
                        value = Shown(s);
                        break;
                    }
                }
                cells << value;
            }
            ensure(kRowMm, head);
            row(widths, cells);
        }
    }

    void checkBox(double x, bool ticked) {
        if (!p_) return;
        const double size = 3.2;
        // A 3.2 mm square centred in the row, (5 - 3.2) / 2 = 0.9 mm below its top.
        const QRectF box(Px(x), Px(y_ + (kRowMm - size) / 2), Px(size), Px(size));
        p_->setPen(QPen(Qt::black, Px(0.25)));
        p_->drawRect(box);
        if (ticked) {
            p_->drawLine(box.topLeft(), box.bottomRight());
            p_->drawLine(box.topRight(), box.bottomLeft());
        }
    }

    void accessLevel() {
        section(QStringLiteral("Access level"));
        const double half = kContentWidthMm / 2;
        for (std::size_t i = 0; i < report_.access.size(); ++i) {
            // Even indexes go left, odd right; y_ moves on after each right-hand item, or after
            // the last one when the count is odd.
            const double x = kMarginMm + (i % 2 == 0 ? 0 : half);
            checkBox(x, report_.access[i].ticked);
            font(9);
            text(x + 5, half - 6, Q(report_.access[i].caption));
            if (i % 2 == 1 || i + 1 == report_.access.size()) y_ += kRowMm;
        }
    }

    void testResults() {
        section(QStringLiteral("Last tests"));
        QString pump = QStringLiteral("none recorded");
        if (const auto& t = report_.lastPumpTest) {
            pump = QStringLiteral("started %1, output %2 %, ran %3 s")
                       .arg(Q(t->startedAt))
                       .arg(t->outputPercent)
                       .arg(t->durationSeconds);
        }
        field(kMarginMm, 30, kContentWidthMm - 30, QStringLiteral("Pump test:"), pump);
        y_ += kRowMm;
        QString flow = QStringLiteral("none recorded");
        if (const auto& t = report_.lastFlowTest) {
            flow = QStringLiteral("ended %1, output %2 %, %3 s")
                       .arg(Q(t->endedAt))
                       .arg(t->outputPercent)
                       .arg(t->durationSeconds);
            // A missing volume is stated, while a missing flow is simply left out.
            if (t->volumeLitres) {
                flow += QStringLiteral(", measured %1 l").arg(Number(*t->volumeLitres, 2));
            } else {
                flow += QStringLiteral(", volume not measured");
            }
            if (t->flowLitresPerHour) {
                flow += QStringLiteral(", flow %1 l/h").arg(Number(*t->flowLitresPerHour, 1));
            }
        }
        field(kMarginMm, 30, kContentWidthMm - 30, QStringLiteral("Flow test:"), flow);
        y_ += kRowMm;
    }

    // Starts a new page now unless `mm` of content and the signature block still fit here.
    void keepWithSignature(double mm) {
        // Unlike ensure(), counts the signature block in, so content and block move to the next
        // page together.
        if (y_ + mm + kSignatureMm > bottom()) newPage({});
    }

    void comparison() {
        const auto& c = report_.comparison;
        // Without a table the section is a few lines, which go over with the signature.
        if (!c || c->differences.empty()) {
            // One row for the missing-file line, otherwise file, editor state and "No
            // differences.", plus an error line if any. Example: with an error, 8.5 + 4 * 5 + 28 =
            // 56.5 mm must fit.
            const int lines = !c ? 1 : 3 + (c->error.empty() ? 0 : 1);
            keepWithSignature(kSectionMm + lines * kRowMm);
        }
        section(QStringLiteral("Comparison with the mapping file"));
        font(9);
        if (!c) {
            text(kMarginMm, kContentWidthMm, QStringLiteral("No mapping file is open."));
            y_ += kRowMm;
            return;
        }
        QString file = Q(c->file);
        if (!c->fileVersion.empty()) file += QStringLiteral(" (") + Q(c->fileVersion) + ')';
        field(kMarginMm, 30, kContentWidthMm - 30, QStringLiteral("Mapping file:"), file);
        y_ += kRowMm;
        font(9);
        if (!c->error.empty()) {
            text(kMarginMm, kContentWidthMm,
                 Q(c->error) + QStringLiteral(" \u2013 compared with the file as it was opened"));
            y_ += kRowMm;
        }
        text(kMarginMm, kContentWidthMm,
             c->unsavedChanges ? QStringLiteral("The editor holds changes not saved to this file.")
                               : QStringLiteral("The editor holds what this file holds."));
        y_ += kRowMm;
        if (c->differences.empty()) {
            text(kMarginMm, kContentWidthMm, QStringLiteral("No differences."));
            y_ += kRowMm;
            return;
        }
        const std::vector<double> widths = {30, 46, 32, 32, 40};
        auto head = [&] {
            row(widths,
                {QStringLiteral("Group"), QStringLiteral("Setting"), QStringLiteral("In the file"),
                 QStringLiteral("In the editor"), QStringLiteral("Unit")},
                true);
        };
        // The header row and at least one data row must fit together.
        ensure(kRowMm * 2);
        head();
        const std::size_t count = c->differences.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Rows still to print, this one included.
            const auto left = static_cast<double>(count - i);
            const bool restFitsWithSignature = y_ + left * kRowMm + kSignatureMm <= bottom();
            // When the remaining rows plus the signature no longer fit and at most three are left,
            // the page breaks now so those rows go over with the block. Example: three left at y_
            // = 255 need 255 + 15 + 28 = 298 > 274, so they start a new page under a repeated
            // header; with four left, this row prints here and the break comes one row later.
            if (!restFitsWithSignature && left <= kRowsKeptWithSignature) {
                newPage(head);
            } else {
                ensure(kRowMm, head);
            }
            const FieldDifference& d = c->differences[i];
            row(widths, {Q(d.group), Q(d.caption), Q(d.left), Q(d.right), Q(d.unit)});
        }
    }

    void signature() {
        ensure(kSignatureMm);
        // Pushes the block to the page's foot: it starts at 274 - 28 + 4 = 250 mm at the earliest,
        // lower if the content above reaches further.
        y_ = std::max(y_ + 4, bottom() - kSignatureMm + 4);
        font(11, true);
        text(kMarginMm, kContentWidthMm, QStringLiteral("Technician"));
        y_ += kRowMm + 8;
        const double half = kContentWidthMm / 2;
        line(kMarginMm + 20, kMarginMm + half - 6, 0.25);
        line(kMarginMm + half + 22, kMarginMm + kContentWidthMm, 0.25);
        // Steps back one row so the label's row ends on the line just drawn and the label stands
        // on it.
        y_ -= kRowMm;
        font(9);
        text(kMarginMm, 20, QStringLiteral("Name:"));
        text(kMarginMm + half, 22, QStringLiteral("Signature:"));
        y_ += kRowMm + 8;
        line(kMarginMm + 20, kMarginMm + half - 6, 0.25);
        y_ -= kRowMm;
        text(kMarginMm, 20, QStringLiteral("Date:"));
        y_ += kRowMm;
    }

    void footer() {
        // The footer goes at a fixed 277 mm from the top; y_ is restored so content continues
        // where it was.
        const double keep = y_;
        y_ = kPageHeightMm - kMarginMm - kRowMm;
        font(7.5, false, true);
        const QString serial = report_.serial.empty() ? QString() : " \u2013 " + Q(report_.serial);
        text(kMarginMm, kContentWidthMm, QStringLiteral("R-KX service report") + serial);
        text(kMarginMm, kContentWidthMm,
             QStringLiteral("page %1 of %2").arg(page_).arg(pages_ > 0 ? pages_ : page_),
             Qt::AlignRight);
        y_ = keep;
    }

    QPainter* p_;
    QPdfWriter* writer_;
    const ServiceReport& report_;
    int pages_;
    int page_ = 1;
    double y_ = kMarginMm;
};

}  // namespace

// The measuring pass: no painter, no writer, page total 0.
int ServiceReportPageCount(const ServiceReport& report) {
    return Layout(nullptr, nullptr, report, 0).run();
}

ReportWrite WriteServiceReportPdf(const ServiceReport& report, const QString& path) {
    auto failed = [&](const QString& why) {
        return ReportWrite{
            false,
            QStringLiteral("Could not write the report %1: %2").arg(path, why).toStdString()};
    };
    // QSaveFile writes to a temporary file and replaces path only on commit(), so each return
    // before that leaves path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    // Counted before drawing, so the first page's footer already knows the total.
    const int pages = ServiceReportPageCount(report);
    {
        // The writer lives in its own block so it is destroyed, and done with the file, before the
        // file's error state is checked and the file committed.
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        // Zero margins: the layout places everything, margins included, in millimetres from the
        // paper's edge.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("R-KX service report ") + Q(report.serial));
        writer.setCreator(Q(report.toolName) + QLatin1Char(' ') + Q(report.toolVersion));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return failed(QStringLiteral("the PDF could not be started"));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        Layout(&painter, &writer, report, pages).run();
        painter.end();
    }
    // Catches a write error that occurred while the PDF went into the temporary file.
    if (file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit()) return failed(file.errorString());
    return {true, {}};
}

}  // namespace rkx
