#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace quvo::gui {
class ReaderLinkHost;
}

// The frame: menus, tool bar and the three child windows side by side. Creating it
// creates every other window of the program, in the program's fixed order.
class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QMenuBar* MainMenu1;
    QMenu* N1;   // "Файл"
    QAction* N4; // "Новый"
    QAction* N5; // "Открыть ..."
    QAction* N6; // "Сохранить ..."
    QMenu* N2;   // "Настройки"
    QAction* N7; // "РИДЕР ..."
    QAction* N8; // "Параметры"
    QMenu* N3;   // "Помощь"
    QAction* N9; // "О программе ..."
    QToolBar* ToolBar1;
    QAction* MenuItem3; // "Открыть ..." on the tool bar
    QAction* MenuItem4; // "Сохранить ..." on the tool bar
    QStatusBar* StatusBar1;
    QMdiArea* ClientArea;

    // Reader test controls, never shown.
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* edtWrite;

    // The reader link of the program: "Получить данные" of Ras and the test controls.
    quvo::gui::ReaderLinkHost& readerLink() { return *m_readerLink; }

public slots:
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void createMenus();
    void createToolBar();
    void createTestControls();
    void createWindows();
    QMdiSubWindow* addChild(QWidget* child, Qt::WindowFlags flags);

    std::unique_ptr<quvo::gui::ReaderLinkHost> m_readerLink;
    bool m_closeAfterAcquisition = false;
};
