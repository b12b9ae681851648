#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace quvo::gui {

// Every message box and file dialog of the program goes through here, so that a test can
// answer them: in recording mode nothing is shown, boxes are recorded and file dialogs
// take their answers from a queue.
class Dialogs final {
public:
    // A message box titled with the application title, with an OK button.
    static void message(QWidget* parent, const QString& text);

    // The standard error box: application title, error icon, OK, ErrorBoxText of the message.
    static void error(QWidget* parent, const QString& message);

    // A question with the buttons Да, Нет and Отмена.
    enum class Answer { Yes, No, Cancel };
    static Answer ask(QWidget* parent, const QString& question);

    // A line of text asked for, with OK and Отмена; nothing when cancelled.
    static std::optional<QString> askText(QWidget* parent, const QString& question);

    // The open and save dialogs with the given filter; an empty name means cancelled. They
    // start in the folder a file was last chosen from (remembered between runs).
    static QString openFileName(QWidget* parent, const QString& filter);
    static QString saveFileName(QWidget* parent, const QString& filter);

    // The test seam.
    struct Shown {
        enum Kind { Message, Error, Question, TextQuestion } kind;
        QString text; // as the operator reads it
    };
    static void startRecording();
    static QList<Shown> takeShown();
    static void setNextFileName(const QString& name); // an empty name cancels the dialog
    static void setNextAnswer(Answer answer);          // without one, a question is answered Нет
    static void setNextText(const std::optional<QString>& text); // without one, a text question is cancelled
    static QString offeredFolder(); // the folder the last file dialog started in
};

} // namespace quvo::gui
