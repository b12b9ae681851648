/*
 * Routes message boxes, questions, text questions and file dialogs through one static Seam that
 * tests switch into recording mode. While recording, each box is appended with its text and queued
 * answers are handed out in order; otherwise real Qt dialogs run modally. startRecording resets
 * the whole seam, so answers must be queued after it. Both file dialogs start in the folder stored
 * in ProgramSettings and store the chosen file's folder back.
 */
#include "gui/widgets/dialogs.h"

#include "core/text/error_text.h"
#include "gui/program_settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace quvo::gui {
namespace {

// shown keeps the boxes in the order they came; each queue answers its kind of dialog first in,
// first out.
struct Seam {
    bool recording = false;
    QList<Dialogs::Shown> shown;
    QQueue<QString> fileNames;
    QQueue<Dialogs::Answer> answers;
    QQueue<std::optional<QString>> texts;
    QString offeredFolder;
};

Seam& seam()
{
    // Created on first use and kept for the rest of the run, across tests.
    static Seam instance;
    return instance;
}

QString answerFileDialog()
{
    // Records the folder a real dialog would have offered, then hands out the next queued name; an
    // empty queue gives an empty name, read as cancelled.
    seam().offeredFolder = ProgramSettings::lastFolder();
    return seam().fileNames.isEmpty() ? QString() : seam().fileNames.dequeue();
}

// The next file dialog starts where the operator last chose a file, in this run or an earlier one.
QString rememberFolder(const QString& chosen)
{
    // An empty name, a cancelled dialog, leaves the stored folder as it was.
    if (!chosen.isEmpty())
        ProgramSettings::setLastFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace

void Dialogs::message(QWidget* parent, const QString& text)
{
    if (seam().recording) {
        seam().shown.append({Shown::Message, text});
        return;
    }
    // The kits' messages break their lines with LF CR; Qt breaks at the LF and would draw
    // the CR as a stray blank at the start of the next line.
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), shown, QMessageBox::Ok, parent);
    box.exec();
}

void Dialogs::error(QWidget* parent, const QString& message)
{
    // The text is built before the recording check, so the recorded entry matches what the box
    // would show.
    const QString text = QString::fromStdString(ErrorBoxText(message.toStdString()));
    if (seam().recording) {
        seam().shown.append({Shown::Error, text});
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

Dialogs::Answer Dialogs::ask(QWidget* parent, const QString& question)
{
    if (seam().recording) {
        seam().shown.append({Shown::Question, question});
        // With no queued answer, the question is answered No.
        return seam().answers.isEmpty() ? Answer::No : seam().answers.dequeue();
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    // Enter picks Да; Escape or closing the box gives Cancel, like any result other than Yes or
    // No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<QString> Dialogs::askText(QWidget* parent, const QString& question)
{
    if (seam().recording) {
        seam().shown.append({Shown::TextQuestion, question});
        return seam().texts.isEmpty() ? std::nullopt : seam().texts.dequeue();
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setLabelText(question);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString Dialogs::openFileName(QWidget* parent, const QString& filter)
{
    if (seam().recording)
        return rememberFolder(answerFileDialog());
    return rememberFolder(QFileDialog::getOpenFileName(parent, QString(), ProgramSettings::lastFolder(), filter));
}

QString Dialogs::saveFileName(QWidget* parent, const QString& filter)
{
    if (seam().recording)
        return rememberFolder(answerFileDialog());
    // The program replaces an existing file without asking.
    return rememberFolder(QFileDialog::getSaveFileName(parent, QString(), ProgramSettings::lastFolder(), filter,
                                                       nullptr, QFileDialog::DontConfirmOverwrite));
}

void Dialogs::startRecording()
{
    // A fresh Seam drops the records, queued answers and offered folder left by earlier tests.
    seam() = Seam{};
    seam().recording = true;
}

QList<Dialogs::Shown> Dialogs::takeShown()
{
    // std::exchange leaves the list empty, so each call returns only the boxes shown since the
    // last one.
    return std::exchange(seam().shown, {});
}

void Dialogs::setNextFileName(const QString& name)
{
    seam().fileNames.enqueue(name);
}

void Dialogs::setNextAnswer(Answer answer)
{
    seam().answers.enqueue(answer);
}

QString Dialogs::offeredFolder()
{
    return seam().offeredFolder;
}

void Dialogs::setNextText(const std::optional<QString>& text)
{
    seam().texts.enqueue(text);
}

} // namespace quvo::gui
