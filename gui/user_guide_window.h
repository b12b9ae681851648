#pragma once

#include <QWidget>

namespace quvo::gui {

// "Руководство пользователя" (F1): one page on the work with the program, in a window of
// its own beside the frame.
class UserGuideWindow final : public QWidget {
    Q_OBJECT

public:
    explicit UserGuideWindow(QWidget* parent = nullptr);

    // The page as shown, for the window and for a test that reads it.
    static QString pageHtml();
};

} // namespace quvo::gui
