#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace quvo::gui {

// "Form5": the reader log. The program writes diagnostic lines to it but never shows it;
// a project file carries its lines along.
class ReaderLogWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ReaderLogWindow(QWidget* parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList& lines);

public slots:
    void appendLine(const QString& line);

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace quvo::gui
