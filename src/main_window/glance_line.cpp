/*
 * Turns the engine's state into a small three-row status panel and keeps it current. GlanceOf
 * reads the link, the online flag, the dashboard's value look, the controller identity and the
 * mapping file into a plain GlanceModel. GlanceLine lays six labels out in three rows. refresh
 * compares each model with the last one drawn and touches only the labels whose fields changed.
 * The first refresh, with nothing drawn yet, sets every label.
 */
#include "main_window/glance_line.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "connection/engine.h"
#include "look/colours.h"

namespace rkx {

namespace {

// The lamps' green, the offline dashboard's red and the gauges' amber units: the same
// meanings the dashboard gives them.
constexpr Colour kOnlineColour = 0x00FF00;
// Taken from the offline fill itself, so the two reds cannot drift apart.
constexpr Colour kOfflineColour = kOfflineFill.color;
constexpr Colour kAmberColour = 0x3CB4EB;
constexpr Colour kTextColour = 0xD7D7D7;

// Room for the port and the file name; longer ones lose their middle, the tooltip keeps all.
constexpr int kPortWidth = 150;
// Pixel widths handed to SetElided; the full text goes to the tooltip.
constexpr int kFileWidth = 190;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Converts a design colour through FromDesignColour into a "#rrggbb" name for use in style sheets.
QString ColourName(Colour bbggrr) {
    return FromDesignColour(bbggrr).name();
}

// Every label made here is 11 px and in the text colour. Plain text keeps a file or port name from
// being read as markup; link_ alone switches to rich text afterwards.
QLabel* SmallLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(kTextColour)));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Measured with the label's own font, so the cut matches what is drawn.
void SetElided(QLabel& label, const QString& text, int width) {
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideMiddle, width));
}

QString LinkText(GlanceLink link) {
    // Builds a coloured dot followed by the word, as rich text. This is why link_ uses
    // Qt::RichText.
    const auto dot = [](Colour colour, const char* word) {
        return QStringLiteral("<span style=\"color: %1;\">\u25CF</span> %2")
            .arg(ColourName(colour), QString::fromLatin1(word));
    };
    switch (link) {
        case GlanceLink::Online:
            return dot(kOnlineColour, "Online");
        case GlanceLink::Connecting:
            return dot(kAmberColour, "Connecting");
        case GlanceLink::Offline:
            // Offline leaves the switch for the shared return below, which also catches any value
            // outside the enum.
            break;
    }
    return dot(kOfflineColour, "Offline");
}

}  // namespace

GlanceModel GlanceOf(const Engine& engine, bool demo) {
    GlanceModel m;
    m.demo = demo;
    m.port = engine.link().portName();
    // Only an engine that is not online counts as Offline. Online also needs an open port and a
    // live dashboard. Anything else, such as an online engine whose port is closed, counts as
    // Connecting.
    if (!engine.online()) {
        m.link = GlanceLink::Offline;
    } else if (engine.link().isOpen() && engine.screen().dashboard.valueLook == ValueLook::Live) {
        m.link = GlanceLink::Online;
    } else {
        m.link = GlanceLink::Connecting;
    }
    const ControllerIdentity& id = engine.identity();
    // Serial and version are copied only once a controller version is known. Until then both stay
    // empty, and refresh shows "No controller read".
    if (!id.controllerVersion.empty()) {
        m.serial = id.serial;
        m.version = id.controllerVersion;
    }
    const MappingFileState& file = engine.mappingFile();
    // Without an open file, filePath stays empty and unsaved stays false, whatever the editor
    // holds.
    if (file.open()) {
        m.filePath = file.path;
        m.unsaved = engine.EditorHoldsUnsavedChanges();
    }
    return m;
}

GlanceLine::GlanceLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GlanceLine"));
    // The fixed 284x52 size matches the window's pixel layout.
    setFixedSize(kWidth, kHeight);

    demo_ = SmallLabel(this, "glanceDemo");
    demo_->setText(QStringLiteral("Demo"));
    demo_->setToolTip(QStringLiteral("The device is the built-in simulator"));
    QFont bold = demo_->font();
    bold.setBold(true);
    demo_->setFont(bold);
    demo_->setStyleSheet(QStringLiteral("color: black; background: %1; padding: 0px 5px;"
                                        "border-radius: 3px;")
                             .arg(ColourName(kSplashColour)));
    port_ = SmallLabel(this, "glancePort");
    link_ = SmallLabel(this, "glanceLink");
    // Rich text lets the span from LinkText colour the dot.
    link_->setTextFormat(Qt::RichText);
    controller_ = SmallLabel(this, "glanceController");
    controller_->setToolTip(QStringLiteral("The controller's serial number and version"));
    file_ = SmallLabel(this, "glanceFile");
    unsaved_ = SmallLabel(this, "glanceUnsaved");
    unsaved_->setText(QStringLiteral("\u25CF not saved"));
    unsaved_->setToolTip(QStringLiteral("The settings in the editor differ from this file"));
    unsaved_->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(kAmberColour)));

    // The link first, beside the demo mark; then the controller; then the file.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Within a row the labels sit 10 px apart; the trailing stretch keeps them at the left.
    const auto addRow = [rows](std::initializer_list<QLabel*> labels) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (QLabel* label : labels) row->addWidget(label);
        row->addStretch(1);
        rows->addLayout(row);
    };
    addRow({demo_, link_, port_});
    addRow({controller_});
    addRow({file_, unsaved_});

    // Both marks stay hidden until refresh shows them; the first refresh sets their visibility
    // from the model.
    demo_->hide();
    unsaved_->hide();
}

void GlanceLine::refresh(const GlanceModel& m) {
    // An empty optional never equals a model, so the first call always passes this check and
    // draws.
    if (drawn_ == m) return;
    // On the first call `all` forces every branch below; `was` is then only a default model that
    // is never compared against.
    const bool all = !drawn_;
    const GlanceModel was = all ? GlanceModel{} : *drawn_;
    drawn_ = m;

    if (all || m.demo != was.demo) demo_->setVisible(m.demo);
    if (all || m.port != was.port) {
        SetElided(*port_, QStringLiteral("Port ") + FromStd(m.port), kPortWidth);
        port_->setToolTip(QStringLiteral("The port in use: ") + FromStd(m.port));
    }
    if (all || m.link != was.link) link_->setText(LinkText(m.link));
    if (all || m.serial != was.serial || m.version != was.version) {
        // Serial and version share one label, so a change in either redraws it.
        controller_->setText(
            m.version.empty()
                ? QStringLiteral("No controller read")
                : QStringLiteral("S/N %1  Version %2").arg(FromStd(m.serial), FromStd(m.version)));
    }
    if (all || m.filePath != was.filePath) {
        // An empty path shows "No mapping file" and clears the tooltip. Otherwise "/maps/a.map"
        // shows "File a.map", cut to 190 px, with the full native path in the tooltip.
        if (m.filePath.empty()) {
            file_->setText(QStringLiteral("No mapping file"));
            file_->setToolTip({});
        } else {
            const QString path = FromStd(m.filePath);
            SetElided(*file_, QStringLiteral("File ") + QFileInfo(path).fileName(), kFileWidth);
            file_->setToolTip(QDir::toNativeSeparators(path));
        }
    }
    if (all || m.unsaved != was.unsaved) unsaved_->setVisible(m.unsaved);
}

}  // namespace rkx
