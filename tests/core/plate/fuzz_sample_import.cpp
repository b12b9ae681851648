// Feeds arbitrary bytes to the sample-list import. Checked: no crash; a refused file comes
// with a message and changes nothing; an accepted list, put into a workspace and saved,
// opens again to the same list.
#include "core/plate/sample_import.h"
#include "core/project/project_file.h"
#include "core/project/workspace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "sample import fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quvo::Workspace workspace = quvo::StartupWorkspace();
    const quvo::Workspace before = workspace;

    const quvo::SampleImport imported = quvo::ImportSampleList(bytes);
    if (!imported.samples) {
        if (imported.error.empty())
            Fail("a refusal without a message");
        if (!(workspace == before))
            Fail("a refused file changed the workspace");
        return 0;
    }
    if (!imported.error.empty())
        Fail("an accepted file with a message");
    const auto& rows = imported.samples->rows;
    if (rows.empty() || rows.size() > static_cast<std::size_t>(quvo::kMaxImportedSamples))
        Fail("a list the project file cannot hold");

    workspace.layout.samples = *imported.samples;
    const std::string saved = quvo::SaveProjectFile(workspace);
    quvo::Workspace reopened = quvo::StartupWorkspace();
    if (const auto error = quvo::OpenProjectFile(saved, ',', reopened))
        Fail("the saved project does not open");
    if (!(reopened.layout.samples == workspace.layout.samples))
        Fail("the saved list opens differently");
    return 0;
}
