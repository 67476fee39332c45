/*
 * Rescales the program's hand-placed windows by keeping, for each widget, the values it had at 96
 * PPI and deriving its font, layout margins and spacing, icon size, size limits and geometry from
 * them at the factor density / 96. apply walks the top-level program windows, and scaleTree
 * records every widget of a window before it shows any of them at the new factor. An event filter
 * on the application adopts widgets polished later and notices when program code moves, resizes or
 * re-limits a widget, taking the new values as design values. The applying_ flag marks the changes
 * made here, so the filter does not read them back as the program's.
 */
#include "main_window/display_scale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace rkx {

namespace {

// qRound rounds to the nearest whole pixel: 10 design pixels at 120 PPI (factor 1.25) are 12.5 and
// become 13.
int Scaled(int v, double f) {
    return qRound(v * f);
}

QPoint Scaled(QPoint p, double f) {
    return {Scaled(p.x(), f), Scaled(p.y(), f)};
}

QSize Scaled(QSize s, double f) {
    return {Scaled(s.width(), f), Scaled(s.height(), f)};
}

// QWIDGETSIZE_MAX means "no limit" and stays so.
QSize ScaledLimit(QSize s, double f) {
    const auto one = [f](int v) { return v >= QWIDGETSIZE_MAX ? v : Scaled(v, f); };
    return {one(s.width()), one(s.height())};
}

// Pixel fonts stay pixel fonts and never fall below 1 pixel; point fonts scale as points, so 9 pt
// at 144 PPI becomes 13.5 pt.
QFont ScaledFont(const QFont& design, double f) {
    QFont font = design;
    if (design.pixelSize() > 0) {
        font.setPixelSize(std::max(1, Scaled(design.pixelSize(), f)));
    } else {
        font.setPointSizeF(design.pointSizeF() * f);
    }
    return font;
}

QMargins Scaled(const QMargins& m, double f) {
    return {Scaled(m.left(), f), Scaled(m.top(), f), Scaled(m.right(), f), Scaled(m.bottom(), f)};
}

// The program's own windows; dialogs, message boxes, pop-up lists and tips keep the
// desktop's size.
bool IsProgramWindow(const QWidget* w) {
    return w->isWindow() && w->windowType() == Qt::Window;
}

// Objects whose names start with the qt_ prefix count as Qt's own internal parts.
bool IsQtPart(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// Layouts and composite controls place their children themselves.
bool PlacedByOthers(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    // A widget without a parent, Qt's internal parts and their children are never given a position
    // here; only their font and limits follow the density.
    if (parent == nullptr || IsQtPart(w) || IsQtPart(parent)) return true;
    if (parent->layout() != nullptr) return true;
    return qobject_cast<const QAbstractSpinBox*>(parent) != nullptr ||
           qobject_cast<const QComboBox*>(parent) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(parent) != nullptr;
}

const QSize kNoMinimum(0, 0);
const QSize kNoMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

}  // namespace

// The unscaled frame is added to the scaled design size. Example: design 800x600, frame 16x39,
// work area 1366x728 at 144 PPI: 900 + 39 exceeds 728, so the density steps down to 110, where 688
// + 39 = 727 fits and 917 + 16 fits the width.
int FittingPpi(int ppi, QSize designSize, QSize frame, QSize workArea) {
    const auto fits = [&](int density) {
        const double f = static_cast<double>(density) / kDesignPpi;
        return Scaled(designSize.width(), f) + frame.width() <= workArea.width() &&
               Scaled(designSize.height(), f) + frame.height() <= workArea.height();
    };
    // An empty work area means nothing to fit against, so the requested density stands.
    if (workArea.isEmpty() || fits(ppi)) return ppi;
    // The search starts no higher than 384 and stops at 48, returning 48 even when that still does
    // not fit.
    int density = std::min(ppi, kDesignPpi * 4);
    const int lowest = kDesignPpi / 2;
    while (density > lowest && !fits(density)) --density;
    return density;
}

// Example: program 144 and monitor 120 give 100 x 96 / 144 = 66.67, rounded to 67, then 67 x 120 /
// 96 = 83.75, rounded to 84; a non-positive program density counts as 96.
int DashboardFontDensity(int programPpi, int monitorPpi) {
    if (programPpi <= 0) programPpi = kDesignPpi;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    int a = static_cast<int>(std::nearbyint(100.0 * kDesignPpi / programPpi));
    if (monitorPpi > 0 && monitorPpi != kDesignPpi) {
        a = static_cast<int>(std::nearbyint(static_cast<double>(a) * monitorPpi / kDesignPpi));
    }
    return a;
}

int MonitorPpi(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return kDesignPpi;
    const int ppi = qRound(screen->logicalDotsPerInch());
    return ppi > 0 ? ppi : kDesignPpi;
}

// Installed on the application, the filter sees the events of every object, which is how the
// Polish, Move and Resize events of all widgets reach eventFilter.
DisplayScale::DisplayScale(QObject* parent) : QObject(parent) {
    if (qApp != nullptr) qApp->installEventFilter(this);
}

DisplayScale::~DisplayScale() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void DisplayScale::apply(int ppi) {
    // The new density is stored before scaling, because show and place read factor() from it.
    if (ppi <= 0 || ppi == ppi_) return;
    ppi_ = ppi;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (IsProgramWindow(window)) scaleTree(window);
    }
}

void DisplayScale::scaleTree(QWidget* root) {
    // Parents come before their children, so that a child's record can lean on its
    // parent's; everything is recorded before anything changes.
    QList<QWidget*> tree{root};
    // findChildren searches the whole subtree; widgets that belong to some other window inside
    // this one are left out of this pass.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->window() == root) tree.push_back(child);
    }
    for (QWidget* widget : tree) {
        // A widget that is already recorded keeps its design values; recording it again would take
        // its scaled values for design ones.
        if (!records_.contains(widget)) remember(widget);
    }
    // std::exchange keeps the outer flag, so a nested pass does not clear it early.
    const bool wasApplying = std::exchange(applying_, true);
    for (QWidget* widget : tree) show(widget, records_.at(widget));
    applying_ = wasApplying;
}

void DisplayScale::remember(QWidget* widget) {
    Record r;
    r.window = widget->isWindow();
    // Only a non-window child that no layout or composite parent places has its position and size
    // scaled.
    r.placed = !r.window && !PlacedByOthers(widget);
    r.pos = widget->pos();
    r.size = widget->size();
    r.shown = widget->geometry();
    r.minimum = widget->minimumSize();
    r.maximum = widget->maximumSize();
    // The shown limits start equal to the design ones, so the first takeDesignChanges finds
    // nothing changed.
    r.shownMinimum = r.minimum;
    r.shownMaximum = r.maximum;
    r.font = widget->font();
    // A font that was never set is the parent's; Qt does not pass font changes on to
    // widgets under a style sheet, so each one gets its own, sized from the parent's design.
    const auto parent = records_.find(widget->parentWidget());
    // The parent's record exists because parents are recorded first; the size comes from its
    // design font rather than from the inherited font, which may already be shown scaled.
    if (!widget->testAttribute(Qt::WA_SetFont) && parent != records_.end()) {
        const QFont& design = parent->second.font;
        if (design.pixelSize() > 0) {
            r.font.setPixelSize(design.pixelSize());
        } else {
            r.font.setPointSizeF(design.pointSizeF());
        }
    }
    if (const QLayout* layout = widget->layout()) {
        r.layout = true;
        r.margins = layout->contentsMargins();
        // Grid layouts keep two spacings; other layouts have one, held in horizontalSpacing, and a
        // negative value is never written back by show.
        if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
            r.horizontalSpacing = grid->horizontalSpacing();
            r.verticalSpacing = grid->verticalSpacing();
        } else {
            r.horizontalSpacing = layout->spacing();
        }
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // Only buttons with an icon get an icon size; the invalid default QSize makes show skip
        // the others.
        if (!button->icon().isNull()) r.iconSize = button->iconSize();
    }
    records_.emplace(widget, r);
    // Erasing the record on destruction keeps a later widget at the same address from inheriting
    // it.
    connect(widget, &QObject::destroyed, this, [this, widget] { records_.erase(widget); });
}

// Every value is derived from the design record, so applying densities one after another never
// compounds rounding.
void DisplayScale::show(QWidget* widget, Record& r) {
    const double f = factor();
    widget->setFont(ScaledFont(r.font, f));
    if (r.layout) {
        QLayout* layout = widget->layout();
        layout->setContentsMargins(Scaled(r.margins, f));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            if (r.horizontalSpacing >= 0)
                grid->setHorizontalSpacing(Scaled(r.horizontalSpacing, f));
            if (r.verticalSpacing >= 0) grid->setVerticalSpacing(Scaled(r.verticalSpacing, f));
        } else if (r.horizontalSpacing >= 0) {
            layout->setSpacing(Scaled(r.horizontalSpacing, f));
        }
    }
    if (r.iconSize.isValid()) {
        // The cast holds because remember sets iconSize only for buttons.
        static_cast<QAbstractButton*>(widget)->setIconSize(Scaled(r.iconSize, f));
    }
    place(widget, r);
}

// A value that differs from what was last shown here was set by program code in design pixels and
// becomes the design value: a placed widget shown 150 wide (design 100 at 144 PPI) and then
// resized to 120 gets design width 120 and is shown at 180.
void DisplayScale::takeDesignChanges(const QWidget* widget, Record& r) const {
    const auto follow = [](int now, int shown, int& design) {
        if (now != shown) design = now;
    };
    follow(widget->minimumWidth(), r.shownMinimum.width(), r.minimum.rwidth());
    follow(widget->minimumHeight(), r.shownMinimum.height(), r.minimum.rheight());
    follow(widget->maximumWidth(), r.shownMaximum.width(), r.maximum.rwidth());
    follow(widget->maximumHeight(), r.shownMaximum.height(), r.maximum.rheight());
    // Position and size are followed only for placed widgets.
    if (!r.placed) return;
    follow(widget->x(), r.shown.x(), r.pos.rx());
    follow(widget->y(), r.shown.y(), r.pos.ry());
    follow(widget->width(), r.shown.width(), r.size.rwidth());
    follow(widget->height(), r.shown.height(), r.size.rheight());
}

void DisplayScale::place(QWidget* widget, Record& r) {
    takeDesignChanges(widget, r);
    const double f = factor();
    const bool wasApplying = std::exchange(applying_, true);
    // Widgets with no limits skip this step, so their limits are never touched.
    if (r.minimum != kNoMinimum || r.maximum != kNoMaximum) {
        // Limits first, so that the old ones cannot clamp the new geometry.
        widget->setMinimumSize(kNoMinimum);
        widget->setMaximumSize(ScaledLimit(r.maximum, f));
        widget->setMinimumSize(Scaled(r.minimum, f));
    }
    // A window gets only its size; its position stays the desktop's.
    if (r.window) {
        widget->resize(Scaled(r.size, f));
    } else if (r.placed) {
        widget->setGeometry(QRect(Scaled(r.pos, f), Scaled(r.size, f)));
    }
    applying_ = wasApplying;
    // What the widget actually ended up with, after any clamping, is what the next comparison in
    // takeDesignChanges is made against.
    r.shown = widget->geometry();
    r.shownMinimum = widget->minimumSize();
    r.shownMaximum = widget->maximumSize();
}

// A program window gets a whole pass; any other window, and widgets of windows without a record,
// stay unscaled, and missing parents are adopted first, up to the recorded window, so that the
// font lookup in remember finds them.
void DisplayScale::adopt(QWidget* widget) {
    if (IsProgramWindow(widget)) {
        scaleTree(widget);
        return;
    }
    if (widget->isWindow() || !records_.contains(widget->window())) return;
    QWidget* parent = widget->parentWidget();
    if (parent != nullptr && !records_.contains(parent)) adopt(parent);
    remember(widget);
    const bool wasApplying = std::exchange(applying_, true);
    show(widget, records_.at(widget));
    applying_ = wasApplying;
}

void DisplayScale::followGeometry(QWidget* widget) {
    const auto it = records_.find(widget);
    if (it == records_.end() || it->second.window) return;
    Record& r = it->second;
    // Nothing is placed while everything matches what was last shown.
    if (widget->geometry() != r.shown || widget->minimumSize() != r.shownMinimum ||
        widget->maximumSize() != r.shownMaximum) {
        place(widget, r);
    }
}

bool DisplayScale::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter only observes: every path returns false, so each event still reaches its widget.
    if (type != QEvent::Polish && type != QEvent::Move && type != QEvent::Resize) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Widgets polished while the density is 96 stay unrecorded; they are recorded by scaleTree
    // when a window pass next covers them.
    if (type == QEvent::Polish) {
        // Widgets made after the density was applied are built in design pixels too.
        if (ppi_ != kDesignPpi && !records_.contains(widget)) adopt(widget);
    } else if (!applying_) {
        followGeometry(widget);
    }
    return false;
}

}  // namespace rkx
