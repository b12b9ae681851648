// Feeds arbitrary bytes to the project-file reader with both decimal separators and saves
// what it accepted. Checked: no crash, a refused file changes nothing, and an accepted
// file saves to bytes that open again to the same project.
#include "core/project/workspace.h"
#include "core/text/conversion.h"
#include "core/project/project_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "project file fuzz check failed: %s\n", what);
    std::abort();
}

bool SameExceptDensities(const quvo::Workspace& a, const quvo::Workspace& b)
{
    return a.parameters == b.parameters && a.layout == b.layout && a.calculation.results == b.calculation.results && a.calculation.labels == b.calculation.labels
        && a.calculation.plateValues == b.calculation.plateValues && a.readerLog == b.readerLog;
}

void CheckOne(std::string_view bytes, char separator)
{
    // Something in the labels and results, so that an open must visibly clear them.
    quvo::Workspace workspace = quvo::StartupWorkspace();
    workspace.calculation.labels[quvo::s0].text = "C+  = 1";
    workspace.calculation.results.setCell(1, 1, "1");
    workspace.calculation.messages = {"Результат не действителен."};
    workspace.calculation.error = "Деление на ноль: (C-)/(S+)";
    const quvo::Workspace before = workspace;

    if (const auto error = quvo::OpenProjectFile(bytes, separator, workspace)) {
        if (error->empty())
            Fail("empty error message");
        if (!SameExceptDensities(workspace, before) || !(workspace.calculation.densities == before.calculation.densities))
            Fail("a refused file changed the workspace");
        return;
    }
    if (workspace.calculation.labels[quvo::s0].text != "-" || !workspace.calculation.results.cell(1, 1).empty())
        Fail("results survived an open");
    if (!workspace.calculation.messages.empty() || workspace.calculation.error)
        Fail("the last run's messages or error survived an open");

    const std::string saved = quvo::SaveProjectFile(workspace);
    quvo::Workspace reopened = quvo::StartupWorkspace();
    if (quvo::OpenProjectFile(saved, separator, reopened))
        Fail("a saved project does not open");
    if (!SameExceptDensities(reopened, workspace))
        Fail("a saved project opens differently");
    // The densities pass the separator fix once more; nothing else may change.
    const quvo::TextGrid& densities = workspace.calculation.densities;
    for (int column = 0; column < densities.columnCount(); ++column)
        for (int row = 0; row < densities.rowCount(); ++row)
            if (reopened.calculation.densities.cell(column, row)
                != quvo::FixDecimalSeparator(densities.cell(column, row), separator))
                Fail("a saved density opens differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckOne(bytes, ',');
    CheckOne(bytes, '.');
    return 0;
}
