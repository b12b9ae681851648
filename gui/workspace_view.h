#pragma once

#include "core/project/workspace.h"

namespace quvo::gui {

class CalculationPanel;
class ParametersPanel;
class PlateLayoutPanel;
class ReaderLogWindow;

// The windows that hold a workspace's parts. Opening and saving go through them.
struct WorkspaceView {
    ParametersPanel& parameters;
    PlateLayoutPanel& plateLayout;
    CalculationPanel& calculation;
    ReaderLogWindow& readerLog;

    // What the windows hold, as plain data.
    quvo::Workspace gather() const;
    // Writes every window's part; the kit entry is selected without running the kit change.
    void apply(const quvo::Workspace& workspace) const;
};

} // namespace quvo::gui
