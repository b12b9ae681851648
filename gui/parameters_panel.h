#pragma once

#include "core/project/parameters.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace quvo::gui {

// "Параметры проекта": the operator and the kit. A frameless child of the main window.
class ParametersPanel final : public QWidget {
    Q_OBJECT

public:
    explicit ParametersPanel(QWidget* parent = nullptr);

    quvo::Parameters parameters() const;
    // Selects the kit entry of parameters.kitText without announcing a kit change.
    void setParameters(const quvo::Parameters& parameters);

signals:
    // The operator chose another kit; kitText is its list entry.
    void kitChanged(const QString& kitText);

public slots:
    void announceKitChange();

private:
    QLineEdit* m_operatorName = nullptr;
    QComboBox* m_kitList = nullptr;
};

} // namespace quvo::gui
