#pragma once

#include "core/project/workspace.h"

#include <optional>
#include <string>
#include <string_view>

namespace quvo {

// The bytes "Сохранить ..." writes: 15 records, 249 + 3 x N lines, Windows-1251, CR LF.
std::string SaveProjectFile(const Workspace& workspace);

// "Открыть ..." on the bytes of a file: applies every record to the workspace, resets the
// ten labels and empties the result grid, then runs the kit change. Atomic: on an error the
// workspace is left exactly as it was and the message is returned.
std::optional<std::string> OpenProjectFile(std::string_view bytes, char decimalSeparator, Workspace& workspace);

// The save dialog's name with ".qdn" appended unless it contains ".qdn".
std::string ProjectSaveName(std::string_view chosen);

} // namespace quvo
