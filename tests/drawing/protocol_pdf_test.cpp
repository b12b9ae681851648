#include "drawing/plate_picture.h"
#include "drawing/protocol_painter.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quvo {
namespace {

using ::testing::HasSubstr;

// Runs a poppler tool and returns its standard output; the test fails when it cannot run.
std::string RunTool(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing: install poppler-utils";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

UsedWell Used(int column, int row, std::string code, std::string name, std::string density, WellClass wellClass)
{
    UsedWell well;
    well.column = column;
    well.row = row;
    well.well = WellName(column, row);
    well.code = std::move(code);
    well.sampleName = std::move(name);
    well.density = std::move(density);
    well.wellClass = wellClass;
    well.resultWord = std::string(ResultWord(wellClass));
    return well;
}

// A small plate: one well of every class in column 1, the rest empty.
ProtocolData SmallProtocol()
{
    ProtocolData data;
    data.kitText = "04 Набор для проверки";
    data.operatorName = "Иванова А. Б.";
    data.date = "08.12.2026";
    data.fileName = "плашка-7.qdn";
    data.densities = DensityProvenanceText({DensitySource::Reader, {"A3", "B5"}, {}});
    for (auto& column : data.plate)
        for (ProtocolWell& well : column)
            well = {std::string(kEmptyWell), WellClass::Empty};
    const struct {
        int row;
        const char* code;
        const char* name;
        const char* density;
        WellClass wellClass;
    } wells[]{
        {1, "C+", "", "1,234", WellClass::Control},   {2, "C-", "", "0,152", WellClass::Control},
        {3, "1.1", "Корова Зорька", "1,05", WellClass::Positive}, {4, "1.2", "Корова Зорька", "0,081", WellClass::Negative},
        {5, "2.1", "Овца", "0,4", WellClass::Doubtful}, {6, "2.2", "Овца", "0", WellClass::NoData},
    };
    for (const auto& w : wells) {
        data.plate[0][static_cast<std::size_t>(w.row - 1)] = {w.code, w.wellClass};
        data.wells.push_back(Used(1, w.row, w.code, w.name, w.density, w.wellClass));
    }
    data.labels = {"C+ = 1,234", "C-  = 0,152", "Порог = 0,456"};
    data.messages = {"Не верное значение коэффициента (C+).\n(C+)<0.3.\nРезультат не действителен."};
    data.valid = false;
    data.verdict = std::string(kVerdictInvalid);
    data.archiveLine = ArchiveLine({"42", "9f86d081884c7d65"});
    return data;
}

// Every well used, with long names: the list needs a second page.
ProtocolData FullProtocol()
{
    ProtocolData data = SmallProtocol();
    data.wells.clear();
    data.messages.clear();
    data.valid = true;
    data.verdict = std::string(kVerdictValid);
    int n = 0;
    ForEachWell([&](int column, int row) {
        const std::string code = std::to_string(n / 2 + 1) + "." + std::to_string(n % 2 + 1);
        const WellClass wellClass = n % 3 == 0 ? WellClass::Positive : WellClass::Negative;
        data.plate[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)] = {code, wellClass};
        data.wells.push_back(Used(column, row, code, "Проба " + std::to_string(n / 2 + 1), "0,5", wellClass));
        ++n;
    });
    return data;
}

class ProtocolPdfTest : public ::testing::Test {
protected:
    QString write(const ProtocolData& data)
    {
        const QString path = m_dir.filePath("protocol.pdf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProtocolPdf(data));
        file.close();
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ProtocolPdfTest, IsOneA4PageWithEmbeddedFonts)
{
    const QString path = write(SmallProtocol());
    const std::string info = RunTool("pdfinfo", {path});
    EXPECT_THAT(info, HasSubstr("Pages:           1\n"));
    EXPECT_THAT(info, HasSubstr("(A4)"));

    // A font not embedded ("no" in pdffonts' "emb" column) would leave the viewer to
    // substitute one.
    const QStringList fonts = QString::fromStdString(RunTool("pdffonts", {path})).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(fonts.size(), 3);
    const qsizetype emb = fonts[0].indexOf("emb");
    for (qsizetype i = 2; i < fonts.size(); ++i)
        EXPECT_EQ(fonts[i].mid(emb, 3), "yes") << fonts[i].toStdString();
    EXPECT_TRUE(fonts[2].startsWith("DejaVuSans"));
}

TEST_F(ProtocolPdfTest, HoldsEveryTextAsText)
{
    const std::string text = RunTool("pdftotext", {"-layout", write(SmallProtocol()), "-"});
    for (const char* expected :
         {"Протокол", "Наименование набора:", "04 Набор для проверки", "Исполнитель:", "Иванова А. Б.", "08.12.2026",
          "плашка-7.qdn", "C+ = 1,234", "Порог = 0,456", "Не верное значение коэффициента (C+).", "(C+)<0.3.",
          "Результат не действителен", "Лунка", "Результат", "Корова Зорька", "0,081", "положительный",
          "отрицательный", "сомнительный", "контроль", "нет данных", "Подпись", "Архив: запуск 42, SHA-256 9f86d081884c7d65"})
        EXPECT_THAT(text, HasSubstr(expected));
    // Row A, B, ... of the picture carry the wells' codes.
    EXPECT_THAT(text, HasSubstr("1.2"));
    // Where the densities came from: the line after the file's, before the plate, whole.
    const std::size_t file = text.find("Файл:");
    const std::size_t densities = text.find("Оптические плотности:");
    ASSERT_NE(densities, std::string::npos) << text;
    EXPECT_LT(file, densities);
    EXPECT_LT(densities, text.find("Роспись плашки"));
    const std::size_t lineEnd = text.find('\n', densities);
    EXPECT_THAT(text.substr(densities, lineEnd - densities), HasSubstr("ридер, исправлены вручную: A3, B5"));
    EXPECT_EQ(text.find('\n', file), text.rfind('\n', densities)) << "one line apart";
    EXPECT_THAT(text, Not(HasSubstr("Результат действителен")));
}

TEST_F(ProtocolPdfTest, FullPlateTakesTwoPagesAndListsEveryWell)
{
    const QString path = write(FullProtocol());
    EXPECT_THAT(RunTool("pdfinfo", {path}), HasSubstr("Pages:           2\n"));
    const std::string text = RunTool("pdftotext", {path, "-"});
    EXPECT_THAT(text, HasSubstr("Результат действителен"));
    EXPECT_THAT(text, HasSubstr("H12"));
    EXPECT_THAT(text, HasSubstr("Проба 48"));
    EXPECT_THAT(text, HasSubstr("1/2"));
    EXPECT_THAT(text, HasSubstr("2/2"));
}

TEST_F(ProtocolPdfTest, WellsAreFilledInTheirClassColours)
{
    const ProtocolData data = SmallProtocol();
    RunTool("pdftoppm", {"-r", "20", "-png", "-singlefile", write(data), m_dir.filePath("page")});
    const QImage image(m_dir.filePath("page.png"));
    ASSERT_FALSE(image.isNull());

    constexpr double kPixelsPerMm = 20 / 25.4;
    const QRectF plate = ProtocolPlateAreaMm();
    const struct {
        int row;
        QColor colour;
    } cases[]{
        {1, QColor(224, 224, 224)}, // control: neutral
        {3, QColor(0, 128, 0)},     // positive
        {4, QColor(255, 0, 0)},     // negative
        {5, QColor(128, 0, 0)},     // doubtful
        {6, QColor(255, 255, 255)}, // no data
    };
    // Most of a well's inside shows its fill; the code written over it covers less.
    const auto share = [&](const QRectF& well, const QColor& colour) {
        const QPointF centre = well.center() * kPixelsPerMm;
        const double radius = well.width() / 2 * kPixelsPerMm * 0.8;
        int inside = 0;
        int matching = 0;
        for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y) {
            for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x) {
                if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > radius)
                    continue;
                const QColor got = image.pixelColor(x, y);
                ++inside;
                matching += std::abs(got.red() - colour.red()) <= 16 && std::abs(got.green() - colour.green()) <= 16
                    && std::abs(got.blue() - colour.blue()) <= 16;
            }
        }
        return inside == 0 ? 0.0 : double(matching) / inside;
    };
    for (const auto& c : cases)
        EXPECT_GT(share(PlateWellRect(plate, 1, c.row), c.colour), 0.5) << "row " << c.row;
    // An unused well is not filled: the page shows through.
    EXPECT_GT(share(PlateWellRect(plate, 12, 8), Qt::white), 0.9);
}

TEST(WellFillColour, FollowsTheClass)
{
    EXPECT_EQ(WellFillColor(WellClass::Positive), QColor(0, 128, 0));
    EXPECT_EQ(WellFillColor(WellClass::Negative), QColor(255, 0, 0));
    EXPECT_EQ(WellFillColor(WellClass::Doubtful), QColor(128, 0, 0));
    EXPECT_EQ(WellFillColor(WellClass::Empty).alpha(), 0);
}

} // namespace
} // namespace quvo

int main(int argc, char* argv[])
{
    // Fonts and the PDF writer need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
