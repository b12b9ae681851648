#pragma once

#include <QDialog>

class QComboBox;

namespace quvo::gui {

class ReaderLinkHost;

// "Настройка ридера": the number of the reader's serial port, kept by the reader link and
// remembered for the next run.
class ReaderSettingsDialog final : public QDialog {
    Q_OBJECT

public:
    ReaderSettingsDialog(ReaderLinkHost& reader, QWidget* parent = nullptr);

public slots:
    // Fills the list with the numbers 0 to 255 and shows the link's current port.
    void listPorts();
    // Stores the chosen number and closes; a text that is no number leaves both as they are.
    void acceptPort();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ReaderLinkHost& m_reader;
    QComboBox* m_portList = nullptr;
};

} // namespace quvo::gui
