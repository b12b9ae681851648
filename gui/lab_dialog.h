#pragma once

#include <QDialog>

class QLineEdit;

namespace quvo::gui {

// "Настройки → Лаборатория ...": the lab's name and address, which the PDF protocol prints
// at its top. Kept in the program's settings, not in a project.
class LabDialog final : public QDialog {
    Q_OBJECT

public:
    explicit LabDialog(QWidget* parent = nullptr);

public slots:
    // Stores both fields and closes.
    void acceptLab();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
};

} // namespace quvo::gui
