#pragma once

#include <QGuiApplication>

#include <optional>

namespace quvo::cli {

// What drawing needs of Qt in a command-line program: a QGuiApplication for as long as the
// scope lives, on the offscreen platform when there is no display (a server, a LIMS job).
// Only the commands that draw create one, so the others start as fast as ever.
class DrawingScope final {
public:
    DrawingScope();

    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

private:
    std::optional<QGuiApplication> m_application;
};

} // namespace quvo::cli
