#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// "О программе ...": what the program is for and the kits it knows.
class TForm9 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm9(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QLabel* Label3;

protected:
    void showEvent(QShowEvent* event) override;
};
