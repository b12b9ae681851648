// Saves a PNG of the whole program after a kit 04 calculation, so that a person can check
// that every window is readable and the Cyrillic texts are rendered. Run by
// scripts/screenshot.sh; not a test.
#include "core/text/conversion.h"
#include "gui/calculation_panel.h"
#include "gui/document/project_document.h"
#include "gui/main_window.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/widgets/decimal_separator.h"
#include "gui/widgets/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("Usage: quvo_kit04_screenshot OUTPUT.png\n", stderr);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    QApplication application(argc, argv);
    QApplication::setApplicationName("Quvo");
    // The picture shows the start-up places, not whatever the user's settings remember.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // as in the laboratory
    quvo::gui::Dialogs::startRecording(); // the validity messages must not block
    // A picture is no run of the laboratory's: its "Расчет" goes into a throwaway archive.
    QTemporaryDir archive;
    qputenv("QUVO_ARCHIVE", QFile::encodeName(archive.filePath("archive.sqlite")));

    quvo::gui::MainWindow frame;
    frame.show();

    quvo::gui::PlateLayoutPanel* plateLayout = frame.plateLayoutPanel();
    quvo::gui::CalculationPanel* calculation = frame.calculationPanel();
    frame.document().setOperatorName("Петрова Е.В.");
    frame.document().setKit(quvo::kKitEntries[3]);

    quvo::PlateLayout layout = frame.document().workspace().layout;
    layout.plateName = "Планшет 12";
    layout.samples.rows = {{"1", "Коровы, ферма 1", "12"}, {"2", "Коровы, ферма 2", "10"}, {"3", "Тёлки", "6"}};
    frame.document().setLayout(layout);
    plateLayout->fillPlate();

    // Densities for every used well: controls that pass, specimens on both sides of the cut-off.
    const char separator = quvo::gui::LocaleDecimalSeparator();
    const quvo::PlateLayout filled = frame.document().workspace().layout;
    quvo::CalcWindowState state = frame.document().workspace().calculation;
    int specimen = 0;
    quvo::ForEachWell([&](int column, int row) {
        const std::string& code = filled.plateMap.cell(column, row);
        double density = 0;
        if (code == "C+")
            density = 1.412 + 0.031 * row;
        else if (code == "C-")
            density = 0.108 + 0.004 * row;
        else if (code != quvo::kEmptyWell)
            density = 0.09 + 0.083 * ((specimen++ * 7) % 17);
        if (density > 0)
            state.densities.setCell(column, row, quvo::FloatToStr(quvo::RoundTo3(density), separator));
    });
    frame.document().setCalculationState(state);
    calculation->findChild<QPushButton*>("Button1")->click();

    QTimer::singleShot(0, &frame, [&frame, output] {
        const bool saved = frame.grab().save(output, "PNG");
        if (!saved)
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(output));
        QApplication::exit(saved ? 0 : 1);
    });
    return application.exec();
}
