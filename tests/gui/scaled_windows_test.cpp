// The windows of a fixed size keep every part inside, apart and whole at the display scales
// lab PCs run: 100 % and 150 %. ctest runs this program a second time with QT_SCALE_FACTOR=1.5;
// under Wine it runs at Windows' own 144 dpi. QUVO_EXPECT_SCALE names the scale the run must
// have, so that a setting the system ignored cannot pass for a scaled run.

#include "tests/gui/program_fixture.h"

#include "gui/about_dialog.h"
#include "gui/calculation_panel.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/reader_settings_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <functional>

using quvo::test::Component;

namespace {

using WindowOf = std::function<QWidget*(quvo::gui::MainWindow*)>;

// The parts an operator reads or works: captions, buttons, fields and lists. The parts a
// list, a grid or a bar is made of are theirs to lay out.
bool IsOperatorsPart(const QWidget* part, const QWidget* window)
{
    if (!qobject_cast<const QLabel*>(part) && !qobject_cast<const QAbstractButton*>(part)
        && !qobject_cast<const QLineEdit*>(part) && !qobject_cast<const QComboBox*>(part)
        && !qobject_cast<const QAbstractSpinBox*>(part))
        return false;
    for (const QWidget* up = part->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up)
            || qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QStatusBar*>(up)
            || qobject_cast<const QToolBar*>(up))
            return false;
    }
    return true;
}

// What of the part's text does not fit, or an empty string.
QString CutText(const QWidget* part)
{
    if (const auto* label = qobject_cast<const QLabel*>(part)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const bool whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                             : label->sizeHint().width() <= label->width()
                                                   && label->sizeHint().height() <= label->height();
        return whole ? QString() : label->text();
    }
    if (qobject_cast<const QCheckBox*>(part) || qobject_cast<const QRadioButton*>(part))
        return part->sizeHint().width() <= part->width() ? QString() : qobject_cast<const QAbstractButton*>(part)->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(part)) {
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        return button->fontMetrics().horizontalAdvance(caption) < button->width()
                       && button->fontMetrics().height() < button->height()
                   ? QString()
                   : caption;
    }
    return {};
}

} // namespace

class ScaledWindowsTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
    }
    void cleanup() { m_program.stop(); }

    void runsAtTheScaleAsked()
    {
        const QByteArray expected = qgetenv("QUVO_EXPECT_SCALE");
        if (expected.isEmpty())
            QSKIP("no scale asked for (QUVO_EXPECT_SCALE)");
        QCOMPARE(m_program.frame()->devicePixelRatioF(), expected.toDouble());
    }

    void everyPartInsideApartAndWhole_data()
    {
        QTest::addColumn<WindowOf>("windowOf");
        QTest::newRow("Параметры проекта") << WindowOf([](quvo::gui::MainWindow* frame) -> QWidget* {
            return frame->parametersPanel();
        });
        QTest::newRow("Разметка") << WindowOf([](quvo::gui::MainWindow* frame) -> QWidget* {
            return frame->plateLayoutPanel();
        });
        QTest::newRow("Расчет") << WindowOf([](quvo::gui::MainWindow* frame) -> QWidget* {
            return frame->calculationPanel();
        });
        QTest::newRow("О программе") << WindowOf([](quvo::gui::MainWindow* frame) -> QWidget* {
            return frame->aboutDialog();
        });
        QTest::newRow("Настройка ридера") << WindowOf([](quvo::gui::MainWindow* frame) -> QWidget* {
            return frame->readerSettingsDialog();
        });
    }

    void everyPartInsideApartAndWhole()
    {
        QFETCH(WindowOf, windowOf);
        QWidget* window = windowOf(m_program.frame());
        if (window->isWindow())
            window->show(); // a dialog: shown without waiting for its answer
        QVERIFY(QTest::qWaitForWindowExposed(window->window()));

        QList<QWidget*> parts;
        for (QWidget* part : window->findChildren<QWidget*>())
            if (part->isVisibleTo(window) && IsOperatorsPart(part, window))
                parts << part;
        QVERIFY(!parts.isEmpty());
        const auto placeOf = [window](const QWidget* part) {
            return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
        };
        QStringList faults;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QWidget* part = parts[i];
            const QString name = part->objectName().isEmpty() ? part->metaObject()->className() : part->objectName();
            if (!window->rect().contains(placeOf(part)))
                faults << name + " goes beyond the window";
            if (const QString cut = CutText(part); !cut.isEmpty())
                faults << name + " cuts «" + cut + "»";
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                if (placeOf(part).intersects(placeOf(parts[j])) && !part->isAncestorOf(parts[j])
                    && !parts[j]->isAncestorOf(part))
                    faults << name + " covers " + parts[j]->objectName();
        }
        if (window->isWindow())
            window->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

private:
    quvo::test::Program m_program;
};

QTEST_MAIN(ScaledWindowsTest)
#include "scaled_windows_test.moc"
