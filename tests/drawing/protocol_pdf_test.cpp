#include "drawing/plate_picture.h"
#include "drawing/protocol_painter.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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
    data.archiveLine = ArchiveLine({"42", "9f86d081884c7d65ff0aff"}); // "ff": no ligature may join it
    for (UsedWell& well : data.wells)
        well.resultWord = ProtocolResultWord(well.wellClass, data.valid);
    return data;
}

// The same plate after a run whose checks passed.
ProtocolData SmallValidProtocol()
{
    ProtocolData data = SmallProtocol();
    data.messages.clear();
    data.valid = true;
    data.verdict = std::string(kVerdictValid);
    for (UsedWell& well : data.wells)
        well.resultWord = ProtocolResultWord(well.wellClass, data.valid);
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
          "Результат не действителен", "Лунка", "Результат", "Корова Зорька", "0,081", "не действителен",
          "контроль", "Подпись", "Архив: запуск 42, SHA-256 9f86d081884c7d65ff0aff"})
        EXPECT_THAT(text, HasSubstr(expected));
    // The class words come with a verdict only: in the key and the wells' list of a valid run.
    const std::string valid = RunTool("pdftotext", {"-layout", write(SmallValidProtocol()), "-"});
    for (const char* expected : {"положительный", "отрицательный", "сомнительный", "контроль", "нет данных"})
        EXPECT_THAT(valid, HasSubstr(expected));
    EXPECT_THAT(valid, Not(HasSubstr("не действителен")));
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

// The share of a well's inside (80 % of its radius) that shows the colour, on a page
// rendered at 20 pixels an inch: most of it shows the fill, the code and mark cover less.
double ColourShare(const QImage& image, const QRectF& wellMm, const QColor& colour)
{
    constexpr double kPixelsPerMm = 20 / 25.4;
    const QPointF centre = wellMm.center() * kPixelsPerMm;
    const double radius = wellMm.width() / 2 * kPixelsPerMm * 0.8;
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
}

TEST_F(ProtocolPdfTest, InvalidRunDrawsNoClassColours)
{
    const ProtocolData data = SmallProtocol();
    ASSERT_FALSE(data.valid);
    RunTool("pdftoppm", {"-r", "20", "-png", "-singlefile", write(data), m_dir.filePath("page")});
    const QImage image(m_dir.filePath("page.png"));
    ASSERT_FALSE(image.isNull());
    const QRectF plate = ProtocolPlateAreaMm(data);
    // Every used well, control, positive, negative, doubtful and without data alike, is white:
    // no green, red or maroon passes for a verdict the run does not give.
    for (int row = 1; row <= 6; ++row) {
        const QRectF well = PlateWellRect(plate, 1, row);
        EXPECT_GT(ColourShare(image, well, Qt::white), 0.5) << "row " << row;
        for (const QColor& classColour : {QColor(0, 128, 0), QColor(255, 0, 0), QColor(128, 0, 0)})
            EXPECT_LT(ColourShare(image, well, classColour), 0.05) << "row " << row << " " << classColour.name().toStdString();
    }
    // The wells' list says why there is no verdict.
    const std::string text = RunTool("pdftotext", {"-layout", m_dir.filePath("protocol.pdf"), "-"});
    EXPECT_THAT(text, HasSubstr("Классы лунок не показаны"));
    EXPECT_THAT(text, Not(HasSubstr("положительный")));
    EXPECT_THAT(text, Not(HasSubstr("отрицательный")));
}

TEST_F(ProtocolPdfTest, WellsAreFilledInTheirClassColours)
{
    const ProtocolData data = SmallValidProtocol();
    RunTool("pdftoppm", {"-r", "20", "-png", "-singlefile", write(data), m_dir.filePath("page")});
    const QImage image(m_dir.filePath("page.png"));
    ASSERT_FALSE(image.isNull());

    const QRectF plate = ProtocolPlateAreaMm(data);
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
    const auto share = [&](const QRectF& well, const QColor& colour) { return ColourShare(image, well, colour); };
    for (const auto& c : cases)
        EXPECT_GT(share(PlateWellRect(plate, 1, c.row), c.colour), 0.5) << "row " << c.row;
    // An unused well is not filled: the page shows through.
    EXPECT_GT(share(PlateWellRect(plate, 12, 8), Qt::white), 0.9);
}

// The text pdftotext reads inside a rectangle of the first page given in millimetres.
std::string TextIn(const QString& pdf, const QRectF& mm)
{
    const auto points = [](qreal value) { return QString::number(qRound(value * 72 / 25.4)); };
    return RunTool("pdftotext", {"-f", "1", "-l", "1", "-x", points(mm.x()), "-y", points(mm.y()), "-W",
                                 points(mm.width()), "-H", points(mm.height()), pdf, "-"});
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST_F(ProtocolPdfTest, EveryWellCarriesTheMarkOfItsClass)
{
    // Column 1: C+, C-, a positive, a negative, a doubtful and a well without data.
    const struct {
        const char* name;
        bool valid;
        std::size_t plus;     // the positive's mark, besides the "+" of the code C+
        std::size_t minus;    // "−" (U+2212), never the code C-'s "-"
        std::size_t question;
        std::size_t control;  // "К"
    } cases[]{
        {"valid run", true, 1, 1, 1, 2},
        {"invalid run: no verdict to mark", false, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolData data = c.valid ? SmallValidProtocol() : SmallProtocol();
        const std::string plate = TextIn(write(data), ProtocolPlateAreaMm(data));
        EXPECT_THAT(plate, HasSubstr("1.2")) << "the codes stay";
        EXPECT_EQ(Count(plate, "+"), 1 + c.plus) << plate;
        EXPECT_EQ(Count(plate, "\u2212"), c.minus) << plate;
        EXPECT_EQ(Count(plate, "?"), c.question) << plate;
        EXPECT_EQ(Count(plate, "К"), c.control) << plate;
    }
}

TEST_F(ProtocolPdfTest, LabAndCalculationTimeHeadThePage)
{
    ProtocolData data = SmallValidProtocol();
    data.labName = "ГБУ «Ветеринарная лаборатория»";
    data.labAddress = "г. Тверь, ул. Лесная, д. 5";
    data.calculatedAt = "07.12.2026 9:15:02";
    const std::string text = RunTool("pdftotext", {"-layout", write(data), "-"});
    const std::size_t lab = text.find("ГБУ «Ветеринарная лаборатория»");
    const std::size_t address = text.find("г. Тверь, ул. Лесная, д. 5");
    const std::size_t title = text.find("Протокол");
    ASSERT_NE(lab, std::string::npos) << text;
    ASSERT_NE(address, std::string::npos) << text;
    EXPECT_LT(lab, address);
    EXPECT_LT(address, title);
    const std::size_t time = text.find("Время расчета:");
    ASSERT_NE(time, std::string::npos) << text;
    EXPECT_THAT(text.substr(time, text.find('\n', time) - time), HasSubstr("07.12.2026 9:15:02"));
    EXPECT_LT(text.find("Дата:"), time);
    EXPECT_LT(time, text.find("Файл:"));
    // The picture moves down with the head, and its wells are still where it says.
    EXPECT_GT(ProtocolPlateAreaMm(data).top(), ProtocolPlateAreaMm(SmallValidProtocol()).top());
    EXPECT_THAT(TextIn(m_dir.filePath("protocol.pdf"), ProtocolPlateAreaMm(data)), HasSubstr("2.2"));

    // Nothing of them when they are empty: the title opens the page.
    const std::string plain = RunTool("pdftotext", {"-layout", write(SmallValidProtocol()), "-"});
    EXPECT_EQ(plain.find_first_not_of(" \n"), plain.find("Протокол"));
    EXPECT_THAT(plain, Not(HasSubstr("Время расчета")));
}

TEST_F(ProtocolPdfTest, LongCodesAndNamesAreNotCut)
{
    ProtocolData data = SmallValidProtocol();
    const std::string name = "Корова Зорька, стадо №12, ферма «Заря»";
    data.plate[1][0] = {"100.12", WellClass::Positive};
    data.plate[1][1] = {"12.1", WellClass::Negative};
    UsedWell well = data.wells[2];
    well.column = 2;
    well.row = 1;
    well.well = "A2";
    well.code = "100.12";
    well.sampleName = name;
    data.wells.push_back(well);
    const QString pdf = write(data);

    // A short list takes the page's width: the long name is whole.
    EXPECT_THAT(RunTool("pdftotext", {pdf, "-"}), HasSubstr(name));

    // Codes of four characters and more are drawn in the picture at 7 points at least: the
    // height of a word's box in pdftotext's -bbox output is its font's size.
    const QString boxes = QString::fromStdString(RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    static const QRegularExpression word(QStringLiteral(
        "yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">(100\\.12|12\\.1)</word>"));
    const QRectF plate = ProtocolPlateAreaMm(data);
    QStringList inPicture;
    for (auto match = word.globalMatch(boxes); match.hasNext();) {
        const auto m = match.next();
        const double top = m.captured(1).toDouble() * 25.4 / 72;
        if (top < plate.top() || top > plate.bottom())
            continue; // the wells' list
        EXPECT_GE(m.captured(2).toDouble() - m.captured(1).toDouble(), 7.0) << m.captured(3).toStdString();
        inPicture << m.captured(3);
    }
    inPicture.sort();
    EXPECT_EQ(inPicture, QStringList({"100.12", "12.1"})) << boxes.toStdString();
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
