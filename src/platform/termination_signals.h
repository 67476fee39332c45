// Ctrl+C in a terminal and a plain kill (SIGINT, SIGTERM) reach the program as an event of
// its loop, so that it can end in order (port closed with its lock released, files
// completed, output flushed) instead of dying wherever it stood. On Windows the same comes
// from the console's Ctrl+C, Ctrl+Break and its closing (termination_signals_win.cpp).
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace rkx {

class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    // Catches the signals from now on. One object per program, made after the application
    // object; a signal that comes before any event loop runs is reported by the first loop
    // that does (the opening screen's or a message box's as well as the main one).
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~TerminationSignals() override;

    // True as soon as a signal came, even when no loop has reported it yet: code between
    // loops asks this before it starts anything new.
    static bool received();
    // "SIGINT" or "SIGTERM" ("Ctrl+C", "Ctrl+Break" on Windows) for the first signal that
    // came; empty before.
    static QString receivedName();

  signals:
    // Once, for the first signal. A second signal while the program ends takes the
    // signal's default action at once, so an operator who insists is never left waiting.
    void requested(const QString& signalName);

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace rkx
