#pragma once

#include "core/project/parameters.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;

// "Параметры проекта": the operator and the kit. A frameless child of the frame.
class TProp final : public QWidget {
    Q_OBJECT

public:
    explicit TProp(QWidget* parent = nullptr);

    quvo::Parameters parameters() const;
    // Selects the kit entry of parameters.kitText without running the kit change.
    void setParameters(const quvo::Parameters& parameters);

    QLabel* Label1;
    QLineEdit* IspName;
    QLabel* Label2;
    QComboBox* NaborName;
    QStatusBar* StatusBar1;

public slots:
    void NaborNameChange();

private:
    void FormCreate();
};
