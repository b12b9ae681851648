#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace quvo::gui {

// "Опции" behind "Настройки / Параметры": where the run archive is, a SQLite file's path
// or a server's URI (empty: the default file). $QUVO_ARCHIVE wins over it, as for
// quvo-cli; the dialog then shows that one and changes nothing. A password is never
// stored: a URI with one is refused with the place it belongs in.
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);

public slots:
    // Stores the archive's place and closes, unless the place carries a password.
    void acceptOptions();

signals:
    // Another archive was chosen: the next record and query go there.
    void archiveLocationChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_archive = nullptr;
    QLabel* m_archiveNote = nullptr;
};

} // namespace quvo::gui
