#pragma once

#include <QDialog>

// "Опции": an options window that has nothing to offer yet.
class TOption final : public QDialog {
    Q_OBJECT

public:
    explicit TOption(QWidget* parent = nullptr);
};
