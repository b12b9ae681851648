#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

// "Form5": the reader log. The program writes diagnostic lines to it but never shows it.
class TForm5 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);

    void appendLine(const QString& line);
    QStringList lines() const;
    void setLines(const QStringList& lines);

    QPlainTextEdit* memRead1;
};
