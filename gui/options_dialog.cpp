/*
 * Shows and stores where the run archive lives: one line edit, filled on each programmatic show
 * from QUVO_ARCHIVE when that is set, or else from the program settings. If the variable is set,
 * the field is read-only and a note says so, and accepting stores nothing. Otherwise accepting
 * refuses a location whose display name differs from itself, since that means it carries a
 * password. A changed location is saved and announced through archiveLocationChanged; an unchanged
 * one just closes the dialog.
 */
#include "gui/options_dialog.h"

#include "core/archive/archive_address.h"
#include "gui/program_settings.h"
#include "gui/widgets/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quvo::gui {
namespace {

// The archive named by the environment, which wins over the one chosen here.
QString ArchiveFromEnvironment()
{
    // An unset variable gives an empty string, and the dialog treats empty as "not set".
    return qEnvironmentVariable("QUVO_ARCHIVE");
}

} // namespace

// The object name and title are the same as TOption's.
OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Option");
    setWindowTitle("Опции");
    resize(730, 247);

    auto* archiveCaption = new QLabel("Архив:", this);
    archiveCaption->setObjectName("ArchiveLocationCaption");
    m_archive = new QLineEdit(this);
    m_archive->setObjectName("ArchiveLocation");
    m_archive->setPlaceholderText("файл архива по умолчанию");
    archiveCaption->setBuddy(m_archive);
    // Hidden until showEvent finds the environment variable set.
    m_archiveNote = new QLabel("задан переменной QUVO_ARCHIVE", this);
    m_archiveNote->setObjectName("ArchiveLocationNote");
    m_archiveNote->hide();

    auto* acceptButton = new QPushButton("ОК", this);
    acceptButton->setObjectName("OptionsAccept");
    acceptButton->setDefault(true);
    connect(acceptButton, &QPushButton::clicked, this, &OptionsDialog::acceptOptions);
    auto* cancelButton = new QPushButton("Отмена", this);
    cancelButton->setObjectName("OptionsCancel");
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(archiveCaption, 0, 0);
    fields->addWidget(m_archive, 0, 1);
    fields->addWidget(m_archiveNote, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    // What is in force, not what was typed and then cancelled last time.
    if (!event->spontaneous()) {
        // Only non-spontaneous shows refill the field. A spontaneous show, one that comes from the
        // window system, keeps what is being typed.
        const QString named = ArchiveFromEnvironment();
        const bool fixed = !named.isEmpty();
        // The environment's URI may carry a password; the field never shows one.
        m_archive->setText(fixed ? QString::fromStdString(quvo::ArchiveDisplayName(named.toStdString()))
                                 : ProgramSettings::archiveLocation());
        // Read-only is also the flag acceptOptions checks, so an environment archive is never
        // written to the settings.
        m_archive->setReadOnly(fixed);
        m_archiveNote->setVisible(fixed);
        m_archive->setFocus();
    }
    QDialog::showEvent(event);
}

void OptionsDialog::acceptOptions()
{
    if (!m_archive->isReadOnly()) {
        // Surrounding spaces are dropped, so a field of blanks stores the empty location, which
        // means the default file.
        const QString location = m_archive->text().trimmed();
        const std::string typed = location.toStdString();
        // ArchiveDisplayName leaves a location without a password as it is, so any difference
        // means a password was typed. The dialog then stays open with focus back on the field.
        if (quvo::ArchiveDisplayName(typed) != typed) {
            Dialogs::message(this, QStringLiteral("Пароль архива не сохраняется в настройках программы. Запишите его в "
                                                  "файл ~/.pgpass (или в файл, названный переменной PGPASSFILE), "
                                                  "а адрес архива укажите без пароля."));
            m_archive->setFocus();
            return;
        }
        // Saving and the signal happen only on a real change, so OK on an unchanged path just
        // closes.
        if (location != ProgramSettings::archiveLocation()) {
            ProgramSettings::setArchiveLocation(location);
            emit archiveLocationChanged();
        }
    }
    accept();
}

} // namespace quvo::gui
