#pragma once

#include <QDialog>

namespace quvo::gui {

// "Опции" behind "Настройки / Параметры": an options dialog that has nothing to offer yet.
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);
};

} // namespace quvo::gui
