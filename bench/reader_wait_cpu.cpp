// The CPU the desktop program uses while it waits for a silent reader: the real main window,
// "Получить данные" clicked on the given port, then the event loop left to run. Prints the
// figure; run by scripts/reader_bench.sh against the simulator's --silent reader.
#include "gui/main_window.h"
#include "gui/reader/reader_link_host.h"
#include "gui/widgets/dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("Usage: quvo_reader_wait_cpu PORT SECONDS\n", stderr);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int waitMs = std::atoi(argv[2]) * 1000;

    QApplication application(argc, argv);
    quvo::gui::Dialogs::startRecording(); // an error box must not block the measurement
    quvo::gui::MainWindow frame;
    frame.show();
    frame.readerLink().setPortNumber(port);
    frame.findChild<QPushButton*>("Go")->click();
    if (!frame.readerLink().acquiring()) {
        std::fprintf(stderr, "The acquisition did not start on COM%d.\n", port);
        return 1;
    }

    double startCpu = 0;
    QTimer::singleShot(500, &frame, [&] { startCpu = CpuSeconds(); }); // past the start-up
    QTimer::singleShot(500 + waitMs, &frame, [&] {
        const double used = CpuSeconds() - startCpu;
        std::printf("CPU %.2f s over %.2f s of waiting: %.1f %% of one core (still waiting: %s)\n", used,
                    waitMs / 1000.0, 100.0 * used / (waitMs / 1000.0), frame.readerLink().acquiring() ? "yes" : "no");
        frame.readerLink().stop();
        QApplication::exit(0);
    });
    return application.exec();
}
