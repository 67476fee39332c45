// The keys: the key table's commands, and the buttons marked with a key.
#include <QKeyEvent>
#include <QPushButton>

#include "main_window/key_map.h"
#include "main_window/main_window.h"
#include "main_window/options_panel.h"
#include "main_window/port_dialog.h"
#include "main_window/up_down_menu.h"

namespace rkx {

// Only key presses and shortcut checks aimed at a widget inside this window are looked at.
// Example: an F2 press unused by an edit inside the options panel is passed up to the panel as the
// same event. The event pointer and type match, and the panel is an ancestor of the last receiver,
// so the table does not act twice.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;

    // Passing up from a child to its parent is the same key, already seen.
    const bool passedUp = event == lastKeyEvent_ && type == lastKeyType_ && lastKeyReceiver_ &&
                          widget->isAncestorOf(lastKeyReceiver_);
    // Recorded before the early return, so the next step up the chain is compared with this one.
    lastKeyEvent_ = event;
    lastKeyType_ = type;
    lastKeyReceiver_ = widget;
    if (passedUp) return false;

    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const Key key = KeyTableKey(keyEvent->key(), keyEvent->modifiers());
    const bool alt = keyEvent->modifiers() & Qt::AltModifier;
    // The shortcut check comes before the key press. Returning false leaves the override
    // unaccepted, so normal shortcut handling still runs.
    if (type == QEvent::ShortcutOverride) {
        if (key == Key::Other) return false;
        keyHandledEarly_ = keyEvent->key();
        handleTableKey(key, alt);
        return false;
    }
    if (key != Key::Other) {
        // F2's shortcut check runs the table and stores Qt::Key_F2. The press that follows matches
        // it and only clears the mark. A press that had no shortcut check before it runs the table
        // itself.
        if (keyHandledEarly_ == keyEvent->key()) {
            keyHandledEarly_.reset();
        } else {
            handleTableKey(key, alt);
        }
        return false;
    }
    // The window never consumes a key: the focused control still gets it.
    return false;
}

void MainWindow::handleTableKey(Key key, bool alt) {
    // The redraw comes before the command, so a file or help dialog opens over a view that already
    // shows the engine's answer to the key.
    const ViewCommand command = engine_.HandleKey(key, alt);
    redrawAll();
    carryOut(command);
}

void MainWindow::carryOut(ViewCommand command) {
    switch (command) {
        case ViewCommand::OpenHelp:
            openHelp();
            break;
        case ViewCommand::OpenFile:
            openMappingFile();
            break;
        case ViewCommand::SaveFile:
            saveMappingFile();
            break;
        case ViewCommand::ShowShortcuts:
            showShortcuts();
            break;
        case ViewCommand::ShowTrend:
            showTrend();
            break;
        case ViewCommand::ShowHistory:
            // F8 does nothing when no history window was provided.
            if (showHistory) showHistory();
            break;
        case ViewCommand::None:
            break;
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Accepted only when a marked button was clicked; any other key goes to the base class and on
    // to the parent.
    if (clickMarkedButton(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Priority runs port dialog, then up/down menu, then the options panel. Enter clicks nothing while
// either of the first two is shown. The unchecked dereferences rely on the panel table having a
// row of each of these types.
bool MainWindow::clickMarkedButton(int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) return false;
    if (!panelsBuilt()) return false;
    auto& portDialog = *builtPanel<PortDialog>();
    auto& upDownMenu = *builtPanel<UpDownMenu>();
    auto& options = *builtPanel<OptionsPanel>();
    QPushButton* target = nullptr;
    if (portDialog.isVisible()) {
        if (!enter) target = &portDialog.cancelButton();
    } else if (upDownMenu.isVisible()) {
        // Esc leaves the menu by its own way out: Cancel, or staying offline where the
        // operator went online by hand.
        if (!enter) {
            target = upDownMenu.cancelButton().isVisible() ? &upDownMenu.cancelButton()
                                                           : &upDownMenu.stayOfflineButton();
        }
    } else {
        target = enter ? options.enterTarget() : options.escapeTarget();
    }
    // A hidden or disabled target leaves the key unused, so it travels on as usual.
    if (target == nullptr || !target->isVisible() || !target->isEnabled()) return false;
    target->click();
    return true;
}

}  // namespace rkx
