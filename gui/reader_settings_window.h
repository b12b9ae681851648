/*
 * Declares the dialog that fills its port list with 0 to 255 when shown and, on "Принять", stores
 * the chosen number as the program's port.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// "Настройка ридера": the number of the reader's serial port.
class TForm7 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm7(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* PortN;
    QLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
};
