#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace quvo::gui {

class ProjectDocument;

// "Параметры проекта": the operator and the kit of the document. A frameless child of the
// main window.
class ParametersPanel final : public QWidget {
    Q_OBJECT

public:
    explicit ParametersPanel(ProjectDocument& document, QWidget* parent = nullptr);

private:
    // The document's parameters on show; the kit entry is selected without a kit change.
    void showParameters();

    ProjectDocument& m_document;
    QLineEdit* m_operatorName = nullptr;
    QComboBox* m_kitList = nullptr;
};

} // namespace quvo::gui
