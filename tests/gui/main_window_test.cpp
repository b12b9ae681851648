// The frame: start-up, its menus and tool bar, "Новый", "Открыть ..." and "Сохранить ...".

#include "tests/gui/program_fixture.h"

#include "core/project/project_file.h"
#include "core/text/cp1251.h"
#include "gui/about_dialog.h"
#include "gui/calculation_panel.h"
#include "gui/options_dialog.h"
#include "gui/parameters_panel.h"
#include "gui/plate_layout_panel.h"
#include "gui/reader_log_window.h"
#include "gui/reader_settings_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using quvo::gui::Dialogs;
using quvo::test::Component;

namespace {

// The kit 03 project that the open tests read. Its expected contents include the operator
// "Петров", the kit at index 2, three sample-grid rows and a density of 0.512.
const QString kFixture = QStringLiteral(QUVO_TEST_DATA "/gui_kit03_horizontal.qdn");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so it shows up as a content mismatch and
    // not as an exception.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count written with the size turns a short write into a failure.
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList labelTexts(const quvo::gui::MainWindow* frame)
{
    QStringList texts;
    for (std::string_view name : quvo::kLabelNames)
        texts << Component<QLabel>(frame->calculationPanel(), std::string(name).c_str())->text();
    return texts;
}

// One "-" for each label: the look of the labels at start-up and after a reset.
const QStringList kDashes(quvo::kLabelCount, QStringLiteral("-"));

QString frameCaption(int kit)
{
    // Kits are numbered from 1 but kKitEntries is indexed from 0, so kit 3 reads kKitEntries[2].
    return QString::fromStdString(quvo::FrameCaption(quvo::kKitEntries[static_cast<std::size_t>(kit - 1)]));
}

// Labels with texts, so a reset shows.
void setLabelsToNumbers(quvo::gui::MainWindow* frame)
{
    // The labels get their own indices as texts ("0", "1", …) and one results cell gets "0.5". Any
    // reset, or any screen that is left untouched, can then be told apart from the start-up dashes
    // and empty grid.
    quvo::CalcWindowState state = frame->document().workspace().calculation;
    for (int id = 0; id < quvo::kLabelCount; ++id)
        state.labels[static_cast<std::size_t>(id)].text = std::to_string(id);
    state.results.setCell(1, 1, "0.5");
    frame->document().setCalculationState(state);
}

// What the operator sees of the project, as plain data, plus the caption.
struct Screen {
    quvo::Workspace workspace;
    QString caption;
    // The defaulted == compares the whole workspace and the caption member by member, so any
    // change in any window shows.
    bool operator==(const Screen&) const = default;
};

Screen screen(const quvo::gui::MainWindow* frame)
{
    return {frame->workspace(), frame->windowTitle()};
}

// A menu text as shown: the "&" before an access key is not drawn.
QString visibleText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The access key a caption marks with "&" (Alt+И ...); empty when it has none.
QString accessKey(const QString& caption)
{
    // PortableText gives the key as, for example, "Alt+И". A caption without '&' gives an empty
    // string, which the callers treat as having no access key.
    return QKeySequence::mnemonic(caption).toString(QKeySequence::PortableText);
}

// "Ras/Go": a control by its child window's name and its own.
QString ownerName(const QWidget* widget)
{
    // Unlike placeOf, this needs a non-null widget and always ends with the widget's own name,
    // prefixed by the nearest Prop, Rosp or Ras ancestor when there is one.
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (parent->objectName() == "Prop" || parent->objectName() == "Rosp" || parent->objectName() == "Ras")
            return parent->objectName() + QLatin1Char('/') + widget->objectName();
    return widget->objectName();
}

// Whatever takes an access key in one scope, by its caption. Alt+key in the frame reaches
// the menu bar's titles and the controls of the child windows; inside an open menu, its
// own items. The dialogs and other windows are scopes of their own and not listed.
struct KeyScope {
    QString name;
    // Each pair holds who owns the caption, used in failure messages, and the raw caption with its
    // '&'.
    QList<std::pair<QString, QString>> captions; // owner, caption
};

QList<KeyScope> accessKeyScopes(const quvo::gui::MainWindow* frame)
{
    // The main window's scope starts with the menu bar titles, because Alt+letter opens them from
    // anywhere in the frame.
    KeyScope window{QStringLiteral("main window"), {}};
    for (const QAction* title : frame->menuBar()->actions())
        window.captions.append({QStringLiteral("menu ") + visibleText(title->text()), title->text()});
    for (QWidget* widget : frame->findChildren<QWidget*>()) {
        // Widgets whose top-level window is a dialog belong to that dialog's own scope, and
        // unnamed widgets are not listed.
        if (widget->window() != frame || widget->objectName().isEmpty())
            continue;
        // The tool bar repeats menu items; the hidden reader test controls are never shown.
        if (widget->parentWidget() == frame || qobject_cast<QToolBar*>(widget->parentWidget())
            || qobject_cast<QMenuBar*>(widget->parentWidget()))
            continue;
        // Buttons are listed by their text; labels only when they have a buddy, since only then
        // does their key lead somewhere; group boxes only when their title has an '&'. A group box
        // without one is therefore never reported as missing a key.
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            window.captions.append({ownerName(widget), button->text()});
        else if (const auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            window.captions.append({ownerName(widget), label->text()});
        else if (const auto* box = qobject_cast<QGroupBox*>(widget); box && box->title().contains('&'))
            window.captions.append({ownerName(widget), box->title()});
    }
    QList<KeyScope> scopes{window};
    for (const QMenu* menu : frame->findChildren<QMenu*>()) {
        // The child windows' own system menus are Qt's.
        if (menu->objectName().isEmpty())
            continue;
        // Each named menu is a scope of its own. An item is owned by its object name, or by its
        // text when it has no name.
        KeyScope items{QStringLiteral("menu ") + menu->objectName(), {}};
        // Separators have no caption and would always count as items without an access key.
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                items.captions.append({action->objectName().isEmpty() ? action->text() : action->objectName(),
                                       action->text()});
        scopes.append(items);
    }
    return scopes;
}

} // namespace

// init gives every test a fresh program and an empty temporary folder; cleanup stops the program
// before removing the folder it may have written into.
class MainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program.start();
        QVERIFY(m_program.exposed());
        m_folder = std::make_unique<QTemporaryDir>();
        // A temporary folder that could not be created would make every file check below
        // meaningless, so the test stops here.
        QVERIFY(m_folder->isValid());
    }
    void cleanup()
    {
        m_program.stop();
        m_folder.reset();
    }

    void startUpCreatesEveryWindowOnce()
    {
        const quvo::gui::MainWindow* frame = m_program.frame();
        // Each window once, owned by the frame and the one its accessor hands out.
        const QList<std::pair<const char*, const QWidget*>> windows{
            {"Prop", frame->parametersPanel()},   {"Rosp", frame->plateLayoutPanel()},
            {"Ras", frame->calculationPanel()},   {"Form5", frame->readerLog()},
            {"Form7", frame->readerSettingsDialog()}, {"Option", frame->optionsDialog()},
            {"Form9", frame->aboutDialog()},
        };
        // Each name must match exactly one child of the frame, and that child must be the very
        // object the accessor returns, so no window is built twice.
        for (const auto& [name, window] : windows) {
            const auto found = frame->findChildren<QWidget*>(QString::fromLatin1(name));
            QCOMPARE(found.size(), 1);
            QCOMPARE(found.front(), window);
        }
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Quvo"));
        QCOMPARE(frame->windowTitle(), frameCaption(1));
        QCOMPARE(frame->size(), QSize(1132, 672));
        // The calculation labels start as dashes, with no results shown.
        QCOMPARE(labelTexts(frame), kDashes);
        // Only the three child windows are on show.
        QVERIFY(frame->parametersPanel()->isVisible() && frame->plateLayoutPanel()->isVisible()
                && frame->calculationPanel()->isVisible());
        QVERIFY(!frame->readerLog()->isVisible() && !frame->readerSettingsDialog()->isVisible()
                && !frame->optionsDialog()->isVisible() && !frame->aboutDialog()->isVisible());
    }

    void childWindowsStandSideBySide()
    {
        auto* area = Component<QMdiArea>(m_program.frame(), "ClientArea");
        QCOMPARE(area->subWindowList().size(), 3);
        const QMdiSubWindow* prop = Component<QMdiSubWindow>(area, "PropFrame");
        const QMdiSubWindow* rosp = Component<QMdiSubWindow>(area, "RospFrame");
        const QMdiSubWindow* ras = Component<QMdiSubWindow>(area, "RasFrame");
        QVERIFY(prop->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The positions follow from the parameters window's size. With 509×96, the plate layout
        // window starts at (0, 96) below it and the calculation window at (509, 0) beside it.
        QCOMPARE(prop->pos(), QPoint(0, 0));
        QCOMPARE(prop->size(), QSize(509, 96));
        QCOMPARE(rosp->pos(), QPoint(0, prop->height()));
        QCOMPARE(ras->pos(), QPoint(prop->width(), 0));
        QCOMPARE(m_program.frame()->plateLayoutPanel()->size(), QSize(509, 378));
        QCOMPARE(m_program.frame()->calculationPanel()->size(), QSize(562, 519));
        QCOMPARE(m_program.frame()->parametersPanel()->windowTitle(), QStringLiteral("Параметры проекта"));
        QCOMPARE(m_program.frame()->plateLayoutPanel()->windowTitle(), QStringLiteral("Роспись планшета"));
        QCOMPARE(m_program.frame()->calculationPanel()->windowTitle(), QStringLiteral("Расчет"));
    }

    void closingAChildWindowOnlyMinimisesIt()
    {
        auto* rosp = Component<QMdiSubWindow>(m_program.frame(), "RospFrame");
        // Closing a subwindow leaves it minimised and still shown, so the window can always be
        // brought back.
        rosp->close();
        QVERIFY(rosp->isMinimized());
        QVERIFY(!rosp->isHidden());
    }

    void menusAndToolBar_data()
    {
        // Each row names an action, its visible text without '&', whether it is enabled, whether
        // it has an icon, and its shortcut. The Ctrl+1/2/3 actions have empty texts, and the two
        // tool bar actions are checked under their own names.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("glyph");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Новый") << "N4" << "Новый" << true << false << QKeySequence("Ctrl+N");
        QTest::newRow("Открыть") << "N5" << "Открыть ..." << true << true << QKeySequence("Ctrl+O");
        QTest::newRow("Сохранить") << "SaveAction" << "Сохранить" << true << false << QKeySequence("Ctrl+S");
        QTest::newRow("Сохранить ...") << "N6" << "Сохранить ..." << true << true << QKeySequence("Ctrl+Shift+S");
        QTest::newRow("Экспорт CSV") << "ExportCsvAction" << "Экспорт CSV…" << true << false << QKeySequence();
        QTest::newRow("Протокол (PDF)") << "ProtocolPdfAction" << "Протокол (PDF)…" << true << false << QKeySequence();
        QTest::newRow("Печать") << "PrintAction" << "Печать…" << true << false << QKeySequence("Ctrl+Shift+P");
        QTest::newRow("Выход") << "ExitAction" << "Выход" << true << false << QKeySequence("Ctrl+Q");
        QTest::newRow("РИДЕР") << "N7" << "РИДЕР ..." << true << false << QKeySequence();
        QTest::newRow("Параметры") << "N8" << "Параметры" << true << false << QKeySequence();
        QTest::newRow("Лаборатория") << "LabAction" << "Лаборатория ..." << true << false << QKeySequence();
        QTest::newRow("Архив") << "ArchiveAction" << "Архив…" << true << false << QKeySequence();
        QTest::newRow("Контроль качества") << "QcAction" << "Контроль качества…" << true << false << QKeySequence();
        QTest::newRow("Руководство") << "UserGuideAction" << "Руководство пользователя" << true << false
                                     << QKeySequence("F1");
        QTest::newRow("О программе") << "N9" << "О программе ..." << true << false << QKeySequence();
        QTest::newRow("Ctrl+1") << "ShowParametersAction" << "" << true << false << QKeySequence("Ctrl+1");
        QTest::newRow("Ctrl+2") << "ShowPlateLayoutAction" << "" << true << false << QKeySequence("Ctrl+2");
        QTest::newRow("Ctrl+3") << "ShowCalculationAction" << "" << true << false << QKeySequence("Ctrl+3");
        QTest::newRow("tool bar Открыть") << "MenuItem3" << "Открыть ..." << true << true << QKeySequence();
        QTest::newRow("tool bar Сохранить") << "MenuItem4" << "Сохранить ..." << true << true << QKeySequence();
    }
    void menusAndToolBar()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, glyph);
        QFETCH(QKeySequence, shortcut);
        const auto* action = Component<QAction>(m_program.frame(), name.toLatin1().constData());
        // The text is compared as drawn, so adding or moving an access key does not break this
        // test.
        QCOMPARE(visibleText(action->text()), text);
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
        // The glyph column is true exactly when the action has a non-null icon.
        QCOMPARE(!action->icon().isNull(), glyph);
    }

    // Two commands on one key make Qt fire neither: every shortcut must be someone's alone
    // in its window (a dialog's keys are its own while it has the focus).
    void shortcutsAreUnambiguous()
    {
        // The key is the top-level window together with the shortcut's text, so the same key in
        // two different windows is allowed.
        QMap<std::pair<const QWidget*, QString>, QString> owners;
        const auto claim = [&](const QWidget* window, const QKeySequence& key, const QString& owner) {
            // Actions and buttons without a shortcut claim nothing.
            if (key.isEmpty())
                return;
            const std::pair<const QWidget*, QString> place{window, key.toString()};
            // The failure message names both the owner already recorded and the new one.
            QVERIFY2(!owners.contains(place),
                     qPrintable(key.toString() + ": " + owners.value(place) + " and " + owner));
            owners.insert(place, owner);
        };
        // Named actions all claim in the frame's window. Unnamed actions and the tool bar's
        // MenuItem copies are skipped, so a menu item and its tool bar repeat do not count as a
        // clash.
        for (const QAction* action : m_program.frame()->findChildren<QAction*>())
            // The tool bar repeats menu items; the child windows' own system menus are Qt's.
            if (!action->objectName().isEmpty() && !action->objectName().startsWith("MenuItem"))
                claim(m_program.frame(), action->shortcut(), action->objectName());
        // Buttons claim in their own top-level window, so a dialog's button keys are checked only
        // against that dialog.
        for (const QAbstractButton* button : m_program.frame()->findChildren<QAbstractButton*>())
            claim(button->window(), button->shortcut(), button->objectName());
    }

    // Alt+key, like a shortcut, does nothing when two captions in one scope claim it.
    void accessKeysAreUnambiguous()
    {
        QStringList clashes;
        for (const KeyScope& scope : accessKeyScopes(m_program.frame())) {
            QMap<QString, QString> owners;
            // Each scope has its own map, so one letter may be used once in every scope.
            for (const auto& [owner, caption] : scope.captions) {
                const QString key = accessKey(caption);
                if (key.isEmpty())
                    continue;
                if (owners.contains(key))
                    clashes << scope.name + ": " + key + " for " + owners.value(key) + " and " + owner;
                owners.insert(key, owner);
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // Every menu item, button and captioned field of the main window is reached by Alt and
    // a letter of its caption; the captions next to the fields name them as their buddies.
    void everyControlHasAnAccessKey()
    {
        const quvo::gui::MainWindow* frame = m_program.frame();
        QStringList missing;
        const struct {
            const QWidget* panel;
            const char* label;
        } captioned[] = {
            {frame->parametersPanel(), "Label1"}, {frame->parametersPanel(), "Label2"},
            {frame->plateLayoutPanel(), "Label1"}, {frame->plateLayoutPanel(), "Label2"},
            {frame->plateLayoutPanel(), "Label3"},
        };
        // The named labels must name a buddy field. A missing buddy is listed on its own line,
        // since the scope scan below skips labels that have none.
        for (const auto& [panel, name] : captioned)
            if (!Component<QLabel>(panel, name)->buddy())
                missing << ownerName(Component<QLabel>(panel, name)) + " (no buddy)";
        for (const KeyScope& scope : accessKeyScopes(frame))
            for (const auto& [owner, caption] : scope.captions)
                if (accessKey(caption).isEmpty())
                    missing << scope.name + ": " + owner + " \"" + caption + "\"";
        QVERIFY2(missing.isEmpty(), qPrintable("No access key: " + missing.join(", ")));
    }

    void menuTitlesAndToolBarLook()
    {
        QCOMPARE(visibleText(Component<QMenu>(m_program.frame(), "N1")->title()), QStringLiteral("Файл"));
        QCOMPARE(visibleText(Component<QMenu>(m_program.frame(), "N2")->title()), QStringLiteral("Настройки"));
        QCOMPARE(visibleText(Component<QMenu>(m_program.frame(), "N3")->title()), QStringLiteral("Помощь"));
        // The check is for the '&' itself, since visibleText has already removed it from the
        // compared titles.
        for (const char* menu : {"N1", "N2", "N3"}) // each has an access key, Alt+Ф ...
            QVERIFY(Component<QMenu>(m_program.frame(), menu)->title().contains(QLatin1Char('&')));
        auto* toolBar = Component<QToolBar>(m_program.frame(), "ToolBar1");
        QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The tool bar holds exactly two actions.
        QCOMPARE(toolBar->actions().size(), 2);
        for (QAction* action : toolBar->actions()) {
            const QWidget* button = toolBar->widgetForAction(action);
            QCOMPARE(button->height(), 36);
            QVERIFY(button->width() >= 72);
            // A button at least as wide as its size hint shows the whole caption; the fixed height
            // and minimum width keep the two buttons alike.
            QVERIFY(button->width() >= button->sizeHint().width()); // the caption is not cut
        }
        // The buttons show the whole captions, as the menu items do.
        const auto buttonText = [toolBar](const char* name) {
            // The action is looked up under the tool bar's parent, because the actions belong to
            // the frame. A widget that is not a QToolButton gives an empty text, which fails the
            // comparison.
            auto* button = qobject_cast<QToolButton*>(
                toolBar->widgetForAction(Component<QAction>(toolBar->parent(), name)));
            return button ? button->text() : QString();
        };
        QCOMPARE(buttonText("MenuItem3"), QStringLiteral("Открыть ..."));
        QCOMPARE(buttonText("MenuItem4"), QStringLiteral("Сохранить ..."));
        QVERIFY(Component<QStatusBar>(m_program.frame(), "StatusBar1")->isVisible());
    }

    void readerTestControlsAreHidden()
    {
        auto* frame = m_program.frame();
        QCOMPARE(Component<QPushButton>(frame, "Button1")->text(), QStringLiteral("Инициализация"));
        QCOMPARE(Component<QPushButton>(frame, "Button2")->text(), QStringLiteral("тест"));
        QCOMPARE(Component<QLineEdit>(frame, "edtWrite")->text(), QStringLiteral("edtWrite"));
        // The three reader test controls exist with their texts but stay hidden, which is also why
        // accessKeyScopes skips widgets placed directly on the frame.
        QVERIFY(Component<QPushButton>(frame, "Button1")->isHidden());
        QVERIFY(Component<QPushButton>(frame, "Button2")->isHidden());
        QVERIFY(Component<QLineEdit>(frame, "edtWrite")->isHidden());
    }

    void logWindowStaysHiddenWhateverItHolds()
    {
        quvo::gui::ReaderLogWindow* log = m_program.frame()->readerLog();
        QCOMPARE(log->windowTitle(), QStringLiteral("Журнал ридера"));
        QCOMPARE(log->objectName(), QStringLiteral("Form5"));
        // Three lines appended give the text "… строка" three times, joined by two newlines. The
        // lines stay in the log even while its window stays hidden.
        for (int i = 0; i < 3; ++i)
            log->appendLine(QStringLiteral("12:00:0%1 строка").arg(i));
        QCOMPARE(log->lines(), QStringList({"12:00:00 строка", "12:00:01 строка", "12:00:02 строка"}));
        QCOMPARE(Component<QPlainTextEdit>(log, "memRead1")->toPlainText().count('\n'), 2);
        QVERIFY(!log->isVisible());
    }

    void aboutBoxAndOptions()
    {
        const quvo::gui::AboutDialog* about = m_program.frame()->aboutDialog();
        QCOMPARE(about->windowTitle(), QStringLiteral("О программе ..."));
        QVERIFY(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Component<QLabel>(about, "Label1")->text(),
                 QStringLiteral("Программа  для расчета значений исследований"));
        const QStringList kits = Component<QPlainTextEdit>(about, "Memo1")->toPlainText().split('\n');
        QCOMPARE(kits.size(), 6);
        // Line N of the six must start with "0N - ", so kit 1 gives "01 - ".
        for (int kit = 1; kit <= 6; ++kit)
            QVERIFY(kits[kit - 1].startsWith(QStringLiteral("0%1 - ").arg(kit)));
        QVERIFY(Component<QPlainTextEdit>(about, "Memo1")->isReadOnly());
        QVERIFY(Component<QLabel>(about, "Label3")->text().startsWith("Quvo, "));
        // The version comes from the QUVO_VERSION macro, joined to the literal at compile time.
        QVERIFY(Component<QLabel>(about, "Label3")->text().endsWith(", версия " QUVO_VERSION));

        QCOMPARE(m_program.frame()->optionsDialog()->windowTitle(), QStringLiteral("Опции"));
        QCOMPARE(m_program.frame()->optionsDialog()->size(), QSize(730, 247));
        // Where the run archive is, and nothing else.
        QCOMPARE(m_program.frame()->optionsDialog()->findChildren<QLineEdit*>().size(), 1);
        QVERIFY(Component<QLineEdit>(m_program.frame()->optionsDialog(), "ArchiveLocation"));
    }

    void newResetsLabelsAndClearsResults()
    {
        setLabelsToNumbers(m_program.frame());
        quvo::CalcWindowState state = m_program.frame()->document().workspace().calculation;
        // A validity message is added too, so the test shows that "Новый" clears messages as well
        // as labels and results.
        state.messages = {"Результат не действителен"};
        m_program.frame()->document().setCalculationState(state);
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
        const quvo::Workspace before = m_program.frame()->workspace();
        const QString caption = m_program.frame()->windowTitle();

        // The operator name makes the project count as changed, so "Новый" asks first; the answer
        // "No" goes on without saving.
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        Component<QAction>(m_program.frame(), "N4")->trigger();

        QCOMPARE(labelTexts(m_program.frame()), kDashes);
        // The project stays; the old results and their messages go, so that "Протокол" cannot
        // print them for it (they used to stay on screen and in the report).
        quvo::Workspace expected = before;
        // The expected workspace is the old one with only three things reset: the labels, the
        // results grid and the messages. The operator name "Иванов" and the plate survive "Новый".
        quvo::ResetLabelTexts(expected.calculation.labels);
        expected.calculation.results = quvo::MakeEmptyDataGrid();
        expected.calculation.messages.clear();
        QVERIFY(m_program.frame()->workspace() == expected);
        // "Новый" leaves the kit as it was, so the caption stays the same.
        QCOMPARE(m_program.frame()->windowTitle(), caption);
    }

    void unsavedWorkAsksFirst_data()
    {
        using Answer = Dialogs::Answer;
        // The command is either a close of the frame or the object name of the action that asks
        // (N4 "Новый" or N5 "Открыть ..."); goesOn says whether that command went ahead.
        QTest::addColumn<QString>("command"); // "close" or a menu item
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("saveAs"); // the save dialog's answer after Да; empty cancels
        QTest::addColumn<bool>("goesOn");
        for (const QString command : {"close", "N4", "N5"}) {
            const QByteArray name = command.toLatin1();
            // Without a change, no question is shown, so the queued Cancel is never read.
            QTest::newRow(name + ", unchanged") << command << false << Answer::Cancel << "" << true;
            QTest::newRow(name + ", Да, saved") << command << true << Answer::Yes << "saved" << true;
            QTest::newRow(name + ", Да, save cancelled") << command << true << Answer::Yes << "" << false;
            QTest::newRow(name + ", Нет") << command << true << Answer::No << "" << true;
            QTest::newRow(name + ", Отмена") << command << true << Answer::Cancel << "" << false;
        }
        // The name points into a folder that does not exist, so the save fails and the close must
        // be refused.
        QTest::newRow("close, Да, save fails") << "close" << true << Answer::Yes << "missing/saved" << false;
    }
    void unsavedWorkAsksFirst()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(Dialogs::Answer, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, goesOn);
        quvo::gui::MainWindow* frame = m_program.frame();
        // Results and the reader log are no work of the operator's: alone they ask nothing.
        setLabelsToNumbers(frame);
        frame->readerLog()->appendLine("12:00:00 строка");
        if (changed)
            Component<QLineEdit>(frame->parametersPanel(), "IspName")->setText("Иванов");
        Dialogs::setNextAnswer(answer);
        // The names are queued in the order the dialogs ask for them: after Да, the save dialog
        // comes first, and an empty name cancels it. The fixture name comes next, for the open
        // dialog of N5.
        if (answer == Dialogs::Answer::Yes)
            Dialogs::setNextFileName(saveAs.isEmpty() ? QString() : m_folder->filePath(saveAs));
        Dialogs::setNextFileName(kFixture); // for "Открыть ..."

        bool closed = false;
        if (command == "close")
            closed = frame->close();
        else
            Component<QAction>(frame, command.toLatin1().constData())->trigger();

        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // The first box shown must be the question "Сохранить изменения?" exactly when the project
        // was changed.
        QCOMPARE(!shown.isEmpty() && shown.front().kind == Dialogs::Shown::Question
                     && shown.front().text == QStringLiteral("Сохранить изменения?"),
                 changed);
        // The save dialog's name "saved" gets the .qdn extension, so the file exists only in the
        // rows that saved.
        QCOMPARE(QFile::exists(m_folder->filePath("saved.qdn")), saveAs == "saved");
        if (command == "close")
            QCOMPARE(closed, goesOn);
        else if (command == "N4")
            QCOMPARE(labelTexts(frame) == kDashes, goesOn);
        else
            QCOMPARE(frame->windowTitle() == frameCaption(3), goesOn);
    }

    void savedOrOpenedWorkAsksNothing()
    {
        quvo::gui::MainWindow* frame = m_program.frame();
        Component<QLineEdit>(frame->parametersPanel(), "IspName")->setText("Иванов");
        // After "Сохранить ..." and "Открыть ...", the project counts as unchanged, so neither
        // "Новый" nor the close asks anything.
        Dialogs::setNextFileName(m_folder->filePath("plate"));
        Component<QAction>(frame, "N6")->trigger();
        Dialogs::setNextFileName(kFixture);
        Component<QAction>(frame, "N5")->trigger();
        Component<QAction>(frame, "N4")->trigger();
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(frame->close());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void saveWritesTheWindowsToTheFile()
    {
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Иванов");
        Dialogs::setNextFileName(m_folder->filePath("plate"));
        Component<QAction>(m_program.frame(), "N6")->trigger();

        QVERIFY(Dialogs::takeShown().isEmpty());
        const QByteArray bytes = readFile(m_folder->filePath("plate.qdn"));
        // The file ends in CRLF. The last two bytes are cut off before splitting on '\n', so each
        // line keeps its '\r', and the last line, which had no '\r' left, is not followed by an
        // empty element.
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        QCOMPARE(lines.size(), 255); // the default project: one sample row
        // Text is stored in CP1251, so the expected lines are converted the same way and end in
        // '\r'.
        QCOMPARE(lines[0], QByteArray::fromStdString(quvo::Utf8ToCp1251("Иванов")) + '\r');
        QCOMPARE(lines[1], QByteArray::fromStdString(quvo::Utf8ToCp1251(quvo::kKitEntries[0])) + '\r');
        // Records 11 and 12: the row count and the sample list, column by column.
        const QStringList expected{"2", "№", "1", "", "Проба ", "Проба №1", "", "Кол-во", "1", ""};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QString::fromStdString(quvo::Cp1251ToUtf8(lines[126 + i].chopped(1).toStdString())),
                     expected[i]);
        // Saving changes nothing on screen.
        QCOMPARE(Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->text(), QStringLiteral("Иванов"));
    }

    void saveOfTheStartUpStateWritesTheStartUpProject()
    {
        Dialogs::setNextFileName(m_folder->filePath("start.qdn"));
        Component<QAction>(m_program.frame(), "MenuItem4")->trigger(); // the tool bar button
        // The tool bar's save of the untouched program must equal, byte for byte, the start-up
        // workspace written through SaveProjectFile.
        QCOMPARE(readFile(m_folder->filePath("start.qdn")),
                 QByteArray::fromStdString(quvo::SaveProjectFile(quvo::StartupWorkspace())));
    }

    void saveCancelledWritesNothing()
    {
        // An empty name stands for a cancelled dialog: no file is written and no box is shown.
        Dialogs::setNextFileName(QString());
        Component<QAction>(m_program.frame(), "N6")->trigger();
        QVERIFY(QDir(m_folder->path()).isEmpty());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void saveIntoAMissingFolderShowsTheError()
    {
        // The folder is missing, so the write fails. The test expects one error box with text and
        // no file left behind.
        Dialogs::setNextFileName(m_folder->filePath("no-such-folder/plate.qdn"));
        Component<QAction>(m_program.frame(), "N6")->trigger();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QVERIFY(!shown.front().text.isEmpty());
        QVERIFY(!QFile::exists(m_folder->filePath("no-such-folder/plate.qdn")));
    }

    void openShowsTheFileInEveryWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("density");
        // The locale decides the decimal separator shown: the file's 0.512 appears as "0,512"
        // under the Russian locale.
        QTest::newRow("menu, full stop") << "N5" << QLocale::c() << "0.512";
        QTest::newRow("tool bar, comma") << "MenuItem3" << QLocale(QLocale::Russian, QLocale::Russia) << "0,512";
    }
    void openShowsTheFileInEveryWindow()
    {
        QFETCH(QString, action);
        QFETCH(QLocale, locale);
        QFETCH(QString, density);
        // The default locale is set before the open, so the densities are formatted with it.
        QLocale::setDefault(locale);
        // Filled labels before the open show that opening also resets them to dashes.
        setLabelsToNumbers(m_program.frame());
        Dialogs::setNextFileName(kFixture);

        Component<QAction>(m_program.frame(), action.toLatin1().constData())->trigger();

        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(m_program.frame()->windowTitle(), frameCaption(3));
        const quvo::gui::ParametersPanel* prop = m_program.frame()->parametersPanel();
        QCOMPARE(Component<QLineEdit>(prop, "IspName")->text(), QStringLiteral("Петров"));
        // Index 2 of the kit box is kit 03, matching the caption checked above.
        QCOMPARE(Component<QComboBox>(prop, "NaborName")->currentIndex(), 2);

        const quvo::gui::PlateLayoutPanel* rosp = m_program.frame()->plateLayoutPanel();
        const auto* map = Component<quvo::gui::StringGrid>(rosp, "PlData");
        QCOMPARE(map->cell(1, 1), QStringLiteral("K+"));
        QCOMPARE(map->cell(1, 3), QStringLiteral("1.1"));
        QCOMPARE(map->cell(2, 2), QStringLiteral("2.2"));
        const auto* samples = Component<quvo::gui::StringGrid>(rosp, "PlProb");
        QCOMPARE(samples->rowCount(), 3);
        QCOMPARE(samples->cell(1, 2), QStringLiteral("Корова 15"));
        QCOMPARE(samples->cell(2, 2), QStringLiteral("2"));
        QCOMPARE(Component<QLineEdit>(rosp, "Edit1")->text(), QStringLiteral("Планшет 7"));
        QCOMPARE(Component<QComboBox>(rosp, "LunkaX")->currentText(), QStringLiteral("C"));
        QCOMPARE(Component<QComboBox>(rosp, "LunkaY")->currentText(), QStringLiteral("5"));
        QCOMPARE(Component<QComboBox>(rosp, "ComboBox4")->currentText(), QStringLiteral("02"));
        // The orientation stored with the plate survives the kit change of the open.
        QVERIFY(Component<QRadioButton>(rosp, "RadioButton1")->isChecked());
        QVERIFY(Component<QRadioButton>(rosp, "RadioButton1")->isVisible());
        QVERIFY(Component<QRadioButton>(rosp, "RG0")->isChecked());
        QVERIFY(Component<QWidget>(rosp, "RG")->isHidden()); // kit 03 does not tell milk from serum

        const auto* densities = Component<quvo::gui::StringGrid>(m_program.frame()->calculationPanel(), "PlData");
        QCOMPARE(densities->cell(1, 1), density);
        // A well without a density in the file stays empty.
        QCOMPARE(densities->cell(5, 5), QString());
        const auto* results = Component<quvo::gui::StringGrid>(m_program.frame()->calculationPanel(), "RasTab");
        // The results grid and the labels are empty after an open, whatever the earlier project
        // showed.
        QCOMPARE(results->cell(1, 1), QString());
        QCOMPARE(labelTexts(m_program.frame()), kDashes);
    }

    void saveThenOpenGivesTheSameScreen()
    {
        Component<QLineEdit>(m_program.frame()->parametersPanel(), "IspName")->setText("Сидорова");
        Component<QComboBox>(m_program.frame()->parametersPanel(), "NaborName")->setCurrentIndex(3);
        quvo::gui::PlateLayoutPanel* rosp = m_program.frame()->plateLayoutPanel();
        // Two clicks add two sample rows, and Button1 then fills the plate. The saved screen
        // therefore covers the operator, the kit, the sample list, the orientation and the plate
        // map.
        Component<QPushButton>(rosp, "Button3")->click();
        Component<QPushButton>(rosp, "Button3")->click();
        Component<QRadioButton>(rosp, "RadioButton1")->setChecked(true);
        Component<QRadioButton>(rosp, "RG0")->setChecked(true);
        Component<QPushButton>(rosp, "Button1")->click();
        const Screen saved = screen(m_program.frame());
        Dialogs::setNextFileName(m_folder->filePath("round.qdn"));
        Component<QAction>(m_program.frame(), "N6")->trigger();

        // The program is restarted between save and open, so only what went through the file can
        // make the screens equal.
        m_program.stop();
        m_program.start();
        Dialogs::setNextFileName(m_folder->filePath("round.qdn"));
        Component<QAction>(m_program.frame(), "N5")->trigger();

        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(screen(m_program.frame()) == saved);
    }

    void openOfABadFileChangesNothing_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("kit digit not a digit") << 1 << QByteArray("0X - набор");
        QTest::newRow("kit line too short") << 1 << QByteArray("0");
        QTest::newRow("kit 07") << 1 << QByteArray("07 - набор");
        QTest::newRow("row count not a number") << 126 << QByteArray("три");
        QTest::newRow("row count empty") << 126 << QByteArray();
    }
    void openOfABadFileChangesNothing()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, replacement);
        QList<QByteArray> lines = readFile(kFixture).split('\n');
        // The fixture's lines still end in '\r' after the split on '\n', so the replacement is
        // converted to CP1251 and given the same ending.
        lines[line] = QByteArray::fromStdString(quvo::Utf8ToCp1251(QString::fromUtf8(replacement).toStdString()))
                      + '\r';
        const QString path = m_folder->filePath("bad.qdn");
        writeFile(path, lines.join('\n'));
        setLabelsToNumbers(m_program.frame());
        const Screen before = screen(m_program.frame());

        Dialogs::setNextFileName(path);
        Component<QAction>(m_program.frame(), "N5")->trigger();

        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        QVERIFY(!shown.front().text.isEmpty());
        // A failed open must show one error and leave the screen exactly as it was, with the
        // filled labels as well.
        QVERIFY(screen(m_program.frame()) == before); // the ten labels included
    }

    void openOfAListWithoutSamplesThenAddAndDelete()
    {
        // Record 11 of 1: the sample list has its header row only.
        QList<QByteArray> lines = readFile(kFixture).split('\n');
        const int countLine = 126;
        const int oldCount = lines[countLine].trimmed().toInt();
        QList<QByteArray> edited = lines.mid(0, countLine);
        edited << "1\r";
        for (int column = 0; column < 3; ++column) {
            edited << lines[countLine + 1 + column * (oldCount + 1)];
            edited << "\r";
        }
        edited << lines.mid(countLine + 1 + 3 * (oldCount + 1));
        const QString path = m_folder->filePath("empty-list.qdn");
        writeFile(path, edited.join('\n'));

        Dialogs::setNextFileName(path);
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QVERIFY(Dialogs::takeShown().isEmpty());
        auto* samples = Component<quvo::gui::StringGrid>(m_program.frame()->plateLayoutPanel(), "PlProb");
        // The list opens with its header row only.
        QCOMPARE(samples->rowCount(), 1);

        Component<QPushButton>(m_program.frame()->plateLayoutPanel(), "Button3")->click();
        // Button3 adds the first sample row, "Проба №1", and selects it.
        QCOMPARE(samples->rowCount(), 2);
        QCOMPARE(samples->cell(1, 1), QStringLiteral("Проба №1"));
        QCOMPARE(samples->currentRow(), 1);
        Component<QPushButton>(m_program.frame()->plateLayoutPanel(), "Button2")->click();
        // After Button2, the grid still has one sample row, and the test expects the text "Проба
        // крови №1" in its first column.
        QCOMPARE(samples->rowCount(), 2);
        QCOMPARE(samples->cell(1, 1), QStringLiteral("Проба крови №1"));
    }

    void openOfAMissingFileShowsTheErrorAndChangesNothing()
    {
        setLabelsToNumbers(m_program.frame());
        const Screen before = screen(m_program.frame());
        Dialogs::setNextFileName(m_folder->filePath("missing.qdn"));
        Component<QAction>(m_program.frame(), "N5")->trigger();
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().kind, Dialogs::Shown::Error);
        // A missing file gives one error box and leaves the screen as it was.
        QVERIFY(screen(m_program.frame()) == before);
    }

    void openCancelledChangesNothing()
    {
        setLabelsToNumbers(m_program.frame());
        const Screen before = screen(m_program.frame());
        // An empty name cancels the open: no box is shown and the screen does not change.
        Dialogs::setNextFileName(QString());
        Component<QAction>(m_program.frame(), "N5")->trigger();
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(screen(m_program.frame()) == before);
    }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows pin down the ending rule: a full stop is added after a letter or a closing
        // quote, but not after a full stop or an exclamation mark already there, and an empty
        // message stays empty.
        QTest::newRow("letter gets a full stop") << "Файл не найден" << "Файл не найден.";
        QTest::newRow("full stop stays alone") << "Готово." << "Готово.";
        QTest::newRow("quote is above the full stop") << "'x' is not a valid integer value"
                                                     << "'x' is not a valid integer value.";
        QTest::newRow("exclamation mark is below it") << "Нет данных!" << "Нет данных!";
        QTest::newRow("empty stays empty") << "" << "";
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The text is checked as the recorded box shows it, after the ending rule has been
        // applied.
        Dialogs::error(m_program.frame(), message);
        const auto boxes = Dialogs::takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.front().kind, Dialogs::Shown::Error);
        QCOMPARE(boxes.front().text, shown);
    }

private:
    quvo::test::Program m_program;
    // The folder is held through a pointer so that each test gets a new, empty folder in init and
    // loses it in cleanup.
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
