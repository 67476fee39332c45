// The tool's one working window: the function column on the right, the product picture in
// the centre, the dashboard along the bottom and the overlays on top. It holds no state of
// its own beyond what Qt needs: after every engine event it brings itself up to the
// engine's screen model, and it hands every click and key to the engine.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "connection/engine.h"
#include "main_window/panel_row.h"
#include "platform/file_chooser.h"
#include "platform/open_document.h"

class QKeyEvent;
class QLabel;
class QMessageBox;
class QPushButton;

namespace rkx {

class ClickableLabel;
class DashboardPanel;
class DisplayScale;
class FunctionButton;
class GlanceLine;
class InputModeInfoWindow;
class LiveLogControl;
class PortDetailsWindow;
class PowerNotice;
class PresetWindow;
class ProgressGroup;
class QuickStartWindow;
class ShortcutsWindow;
class TrendWindow;

struct MainWindowOptions {
    QString appFolder;  // with a trailing separator
    bool demo = false;  // the built-in simulator is the device
    // Where the program itself lies, with a trailing separator: Com_view.bat is beside it,
    // also when the small files live in the user's folder. Empty: `appFolder`.
    QString programFolder;
};

class MainWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 789;
    static constexpr int kClientHeight = 754;
    // Title bar and borders assumed at least, framed by the desktop or not yet.
    static constexpr QSize kAssumedFrame{16, 39};

    MainWindow(Engine& engine, MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The auxiliary windows, created after this one.
    void setAuxiliaryWindows(InputModeInfoWindow* info, ShortcutsWindow* shortcuts,
                             PresetWindow* presets);

    // Brings the widgets up to the engine's screen model. Only the parts that differ from
    // what was last drawn are touched: the engine calls this after every event, ten live-data
    // replies a second among them, and most events change one part or none.
    void refresh();
    // Draws `s` as if the engine showed it; tests reach each part of the view this way.
    void refreshFrom(const ScreenModel& s);

    // Who answers the questions for files and folders, here and in the trend view, the data
    // log and the report: the desktop's dialogs unless replaced (tests).
    void setFileChooser(FileChooser& files);
    // The serial ports there are now, asked each time the port dialog opens so that an
    // adapter plugged in after start is offered; unset, the engine's list stays as given.
    std::function<PortList()> listPorts;
    // Opens documents and the device-list batch file.
    DocumentLauncher launchDocument = DesktopLauncher();
    // Where F1 looks for the quick-start page when the desktop cannot show the PDF; from
    // the start QuickStartFolders(appFolder).
    QStringList quickStartFolders;
    // The screen's work area (without the taskbar) the window opens in. Tests set it.
    std::function<QRect()> workArea;
    // "Open device manager" only runs the batch file beside the program, as on Windows;
    // elsewhere, where there is no such file, the ports are listed in a window of the tool.
    bool deviceListBatchOnly = false;
    // The time each live-data reply is stamped with in the trend and the log. Tests set it.
    std::function<std::chrono::system_clock::time_point()> liveClock = [] {
        return std::chrono::system_clock::now();
    };

    // Commands the key table and the buttons lead to.
    void openHelp();
    void openMappingFile();
    // Loads `path` into the editor as F2 does after its dialog (a file named at start).
    void loadMappingFile(const QString& path);
    void saveMappingFile();
    void showShortcuts();
    void showPresetWindow();
    void openDeviceList();
    // The serial ports with what the system knows of them, in a window of the tool.
    void showPortDetails();
    void toggleInputModeInfo();
    void showTrend();
    // F8 and the History button: the program shows the history window, when it keeps one.
    std::function<void()> showHistory;
    // Shows the quick-start page at `path` in the tool's own window; false when unreadable.
    bool showQuickStart(const QString& path);
    // A word under the dashboard on what an action did, for a while.
    void showNotice(const QString& text);

    // The function column's button for `key`, which clicks it.
    FunctionButton& functionButton(Key key);
    FunctionButton& portButton() { return *port_; }
    QPushButton& mmuButton() { return *mmu_; }
    ClickableLabel& commErrorsLabel() { return *commErrors_; }
    DashboardPanel& dashboard() { return *dashboard_; }
    ProgressGroup& progressGroup() { return *progress_; }
    PowerNotice& powerNotice() { return *powerNotice_; }
    // A panel of the panel table. They are built when one is first shown or asked for:
    // most runs open few of them, and the start need not wait for any.
    template <typename Panel>
    Panel& panel() {
        ensurePanels();
        if (Panel* built = builtPanel<Panel>()) return *built;
        qFatal("no such panel in the panel table");
    }
    DisplayScale& displayScale() { return *scale_; }
    TrendWindow& trendWindow() { return *trend_; }
    QPushButton& trendButton() { return *trendButton_; }
    QPushButton& historyButton() { return *historyButton_; }
    LiveLogControl& liveLog() { return *liveLog_; }
    // The quick-start page of F1 without a PDF viewer; null until first needed.
    QuickStartWindow* quickStartWindow() { return quickStart_; }
    // The ports and what the system knows of them; null until first asked for.
    PortDetailsWindow* portDetailsWindow() { return portDetails_; }
    // The note that the window was scaled to fit the screen; null when it was not.
    QMessageBox* fitNote();
    GlanceLine& glanceLine() { return *glance_; }
    QLabel& noticeLabel() { return *notice_; }

  signals:
    // The window has closed; the program ends.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter and Esc that the focused control left unused.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildFunctionColumn();
    // Every panel the operator opens: where it lies, when it is drawn, how it is built.
    std::vector<PanelRow> panelTable();
    template <typename Panel>
    Panel* builtPanel() const {
        for (QWidget* built : panels_) {
            if (auto* p = qobject_cast<Panel*>(built)) return p;
        }
        return nullptr;
    }
    bool anyPanelShown(const ScreenModel& s) const;
    void buildOverlays();
    // The panels that stay hidden until the operator opens one: built once, under the
    // overlays that may lie over them, and drawn from the model last drawn.
    void ensurePanels();
    void buildPanels();
    bool panelsBuilt() const { return !panels_.empty(); }
    // The trend view, the data log and the comparison; the program feeds the first two.
    void buildLiveTools();
    // A window that would not fit the screen's work area is drawn at a density that does,
    // for this run only.
    void fitScreen();
    // The key table, for a key that reached any control of this window.
    void handleTableKey(Key key, bool alt);
    void carryOut(ViewCommand command);
    // Enter and Esc click the default- and cancel-marked buttons of the overlay shown.
    bool clickMarkedButton(int key);
    // The question of F2 (`open`) or F3, starting where the last such file was.
    QString chooseMappingFile(bool open);
    // launchDocument, answering nothing once this window is gone.
    DocumentLauncher guardedLauncher();
    // Runs an engine entry point and redraws. The operator's own commands redraw every
    // part: a control he changed shows the model again even where the model did not move.
    template <typename F>
    void act(F&& f) {
        f();
        redrawAll();
    }
    void redrawAll();

    Engine& engine_;
    MainWindowOptions settings_;
    QWidget* client_;

    // A function key's button, drawn from its control in the function column's model; F1's
    // has none and is never disabled.
    struct KeyButton {
        Key key;
        FunctionButton* button;
        Control FunctionColumnModel::*control;
    };
    std::vector<KeyButton> keyButtons_;
    FunctionButton* port_ = nullptr;
    QPushButton* mmu_ = nullptr;
    ClickableLabel* commErrors_ = nullptr;
    DashboardPanel* dashboard_ = nullptr;
    GlanceLine* glance_ = nullptr;

    const std::vector<PanelRow> panelRows_;
    // The panels, one for each row, once built.
    std::vector<QWidget*> panels_;
    PowerNotice* powerNotice_ = nullptr;
    ProgressGroup* progress_ = nullptr;
    DisplayScale* scale_ = nullptr;
    TrendWindow* trend_ = nullptr;
    QPushButton* trendButton_ = nullptr;
    QPushButton* historyButton_ = nullptr;
    LiveLogControl* liveLog_ = nullptr;
    QuickStartWindow* quickStart_ = nullptr;
    DesktopFileChooser desktopFiles_;
    FileChooser* files_ = &desktopFiles_;
    QLabel* notice_ = nullptr;
    QTimer noticeTimer_;
    PortDetailsWindow* portDetails_ = nullptr;
    QPointer<QWidget> fitNote_;

    QPointer<InputModeInfoWindow> info_;
    QPointer<ShortcutsWindow> shortcuts_;
    QPointer<PresetWindow> presets_;

    // The screen model as last drawn; nothing drawn yet without it. Its panels' parts follow
    // the model also while the panels are not built yet.
    std::optional<ScreenModel> drawn_;
    // The panels were just built and show nothing of the model yet.
    bool panelsStale_ = false;

    bool shown_ = false;
    QString lastOpenPath_;
    QString lastSavePath_;

    // A key event travels from the focused control up through its parents, and the
    // application filter sees it at each step; only its first sighting counts.
    const QEvent* lastKeyEvent_ = nullptr;
    QEvent::Type lastKeyType_ = QEvent::None;
    QPointer<QWidget> lastKeyReceiver_;
    // The table acts on a key when the shortcut check announces it, so that a button's
    // Alt mnemonic cannot swallow it first; the key press that follows is then skipped.
    std::optional<int> keyHandledEarly_;
};

}  // namespace rkx
