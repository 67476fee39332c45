// rkx-minimal-qt: the yardstick for the desktop program's own cost. It is the least a Qt
// Widgets program does (an application object and one shown window), so whatever
// rkx-service needs beyond it in start-up time, CPU and memory is the tool's own doing.
//
//   --report-start    print "event-loop <seconds>" (CLOCK_MONOTONIC) once exec() runs
//   --quit-after S    end after S seconds
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: rkx-minimal-qt [--report-start] [--quit-after SECONDS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt takes its own options (-platform and the like) out of argv first.
    QApplication app(argc, argv);
    bool reportStart = false;
    double quitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report-start") == 0) {
            reportStart = true;
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            try {
                quitAfter = std::stod(argv[++i]);
            } catch (const std::exception&) {
                return Usage();
            }
            if (quitAfter <= 0) return Usage();
        } else {
            return Usage();
        }
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("rkx-minimal-qt"));
    window.resize(640, 480);
    window.show();

    // A zero timer fires on the first pass of the event loop, the moment the program could
    // first react to anything; the same clock as the simulator's frame log.
    if (reportStart) {
        QTimer::singleShot(0, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("event-loop %ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
        });
    }
    if (quitAfter > 0) {
        QTimer::singleShot(static_cast<int>(quitAfter * 1000), &app, &QApplication::quit);
    }
    return app.exec();
}
