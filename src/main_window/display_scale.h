// The pixel density the program's windows are drawn at. Every window is laid out in design
// pixels for 96 PPI; at another density each widget keeps its design position, size and font
// and is shown at density / 96 of them. Qt offers no run-time scale factor, and the windows
// place their controls by hand rather than by layouts, so the design values are recorded
// per widget the first time a density is applied.
#pragma once

#include <QEvent>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <unordered_map>

class QWidget;

namespace rkx {

inline constexpr int kDesignPpi = 96;

// The dashboard captions' font density in percent: round(96 / P x 100) for the program's
// density P, then, on a monitor whose density S is not 96, round(a x S / 96); halves go to
// the even neighbour.
int DashboardFontDensity(int programPpi, int monitorPpi);

// The density at which a window of `designSize` (its client area at 96 PPI) fits
// `workArea` together with `frame`, the title bar and borders the desktop adds unscaled:
// `ppi` itself when that fits, else the largest density that does (never below half the
// design density, where the window would no longer be legible anyway).
int FittingPpi(int ppi, QSize designSize, QSize frame, QSize workArea);

// The density of the monitor that shows `widget`, as Qt lays out its coordinates; 96 when
// it cannot tell.
int MonitorPpi(const QWidget* widget);

class DisplayScale final : public QObject {
    Q_OBJECT
  public:
    explicit DisplayScale(QObject* parent = nullptr);
    ~DisplayScale() override;

    // The density in force.
    int ppi() const { return ppi_; }
    double factor() const { return static_cast<double>(ppi_) / kDesignPpi; }

    // Rescales every window of the program to `ppi`; nothing when it is the density in
    // force. Widgets created later follow the density in force when they are first shown.
    void apply(int ppi);

    // The density read at start or last saved; cancelling an applied change returns to it.
    int savedPpi() const { return savedPpi_; }
    void setSavedPpi(int ppi) { savedPpi_ = ppi; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Record {
        bool placed = false;  // position and size follow the density (not a window)
        bool window = false;  // size follows the density, position is the desktop's
        QPoint pos;
        QSize size;
        QSize minimum;
        QSize maximum;
        QFont font;
        bool layout = false;
        QMargins margins;
        int horizontalSpacing = -1;
        int verticalSpacing = -1;
        QSize iconSize;
        // What was last given here; anything else found later was set by the program's own
        // code, in design pixels.
        QRect shown;
        QSize shownMinimum;
        QSize shownMaximum;
    };

    void scaleTree(QWidget* root);
    void remember(QWidget* widget);
    void show(QWidget* widget, Record& record);
    void takeDesignChanges(const QWidget* widget, Record& record) const;
    void place(QWidget* widget, Record& record);
    void adopt(QWidget* widget);
    void followGeometry(QWidget* widget);

    int ppi_ = kDesignPpi;
    int savedPpi_ = kDesignPpi;
    bool applying_ = false;
    // Node-based, so that a record stays put while widgets met meanwhile are added.
    std::unordered_map<QWidget*, Record> records_;
};

}  // namespace rkx
