// rkx-service: the R-KX service tool.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/demo_simulator.h"
#include "app/quit_on_signal.h"
#include "app/service_program.h"

int main(int argc, char** argv) {
    // Help, version and usage mistakes are answered before any window system is touched,
    // so they work without a display too.
    const rkx::StartRequest request =
        rkx::ReadStartRequest(std::vector<std::string>(argv + 1, argv + argc));
    switch (request.action) {
        case rkx::StartAction::ShowHelp:
        case rkx::StartAction::ShowVersion:
            std::cout << request.text << std::flush;
            return 0;
        case rkx::StartAction::UsageError:
            std::cerr << request.text;
            return rkx::kUsageErrorStatus;
        case rkx::StartAction::Run:
            break;
    }
    const rkx::CommandLine& line = request.line;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rkx-service"));
    // The window's own close ends the program; auxiliary windows left open do not keep it.
    QApplication::setQuitOnLastWindowClosed(false);
    rkx::QuitOnTerminationSignals();

    const QString appFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';

    std::unique_ptr<rkx::ServiceProgram> program;
    const auto startProgram = [&](const std::string& port) {
        if (rkx::TerminationRequested()) return;
        program = std::make_unique<rkx::ServiceProgram>(line, appFolder, port);
        // Ended during the opening screen: the window is never shown, nothing connects.
        if (rkx::TerminationRequested()) return;
        QObject::connect(program.get(), &rkx::ServiceProgram::finished, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        program->show();
    };

    rkx::DemoSimulator simulator;
    if (line.demo && line.port.empty()) {
        QObject::connect(&simulator, &rkx::DemoSimulator::ready, &app,
                         [&](const QString& path) { startProgram(path.toStdString()); });
        QObject::connect(&simulator, &rkx::DemoSimulator::failed, &app, [&](const QString& why) {
            QMessageBox::warning(nullptr, QStringLiteral("R-KX service"),
                                 QStringLiteral("The device simulator could not be started:\n%1\n\n"
                                                "The tool starts without it.")
                                     .arg(why));
            startProgram({});
        });
        simulator.start();
    } else {
        startProgram({});
    }

    const int status = rkx::TerminationRequested() ? 0 : app.exec();
    // Ended by a signal with the window still open: the same shutdown as its own close.
    if (program) program->close();
    program.reset();
    simulator.stop();
    return status;
}
