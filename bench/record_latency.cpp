// The desktop program's time from "Расчет" to "Сохранено в архиве": the real main window on
// a fresh archive, kit 01's start-up plate typed in, then "Расчет" clicked again and again
// with one density changed each time (a new run each time). Prints the figures; run by
// scripts/bench.sh. The first record includes starting the archive process.
#include "gui/archive_recorder.h"
#include "gui/calculation_panel.h"
#include "gui/document/project_document.h"
#include "gui/main_window.h"
#include "gui/widgets/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    QApplication application(argc, argv);
    quvo::gui::Dialogs::startRecording(); // validity messages must not block the measurement
    QTemporaryDir folder;
    qputenv("QUVO_ARCHIVE", QFile::encodeName(folder.filePath("archive.sqlite")));

    quvo::gui::MainWindow frame;
    frame.show();
    quvo::gui::ProjectDocument& document = frame.document();
    for (const auto& [column, row, text] : {std::tuple{1, 1, "0.9"}, {2, 1, "0.9"}, {1, 2, "0.5"}, {2, 2, "0.5"},
                                            {1, 3, "0.1"}, {2, 3, "0.1"}, {1, 4, "0.3"}})
        document.typeDensity(column, row, text);
    auto* calculate = frame.calculationPanel()->findChild<QPushButton*>("Button1");

    std::vector<double> times;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        document.typeDensity(2, 4, std::to_string(i + 1000));
        QEventLoop loop;
        bool stored = false;
        const auto done = QObject::connect(&frame.archiveRecorder(), &quvo::gui::ArchiveRecorder::recorded, &loop,
                                           [&] { stored = true; loop.quit(); });
        const auto failed = QObject::connect(&frame.archiveRecorder(), &quvo::gui::ArchiveRecorder::notRecorded,
                                             &loop, [&] { loop.quit(); });
        QElapsedTimer clock;
        clock.start();
        calculate->click();
        loop.exec();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        failures += stored ? 0 : 1;
        QObject::disconnect(done);
        QObject::disconnect(failed);
        quvo::gui::Dialogs::takeShown();
    }
    const double first = times.front();
    std::vector<double> rest(times.begin() + 1, times.end());
    std::sort(rest.begin(), rest.end());
    const auto at = [&rest](double share) { return rest[static_cast<std::size_t>(share * (rest.size() - 1))]; };
    std::printf("first record (archive process started): %.1f ms\n", first);
    std::printf("next %zu records: median %.1f ms, p95 %.1f ms, max %.1f ms%s\n", rest.size(), at(0.5), at(0.95),
                rest.back(), failures ? " (some not recorded!)" : "");
    return failures ? 1 : 0;
}
