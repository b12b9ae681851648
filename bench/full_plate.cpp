/*
 * Builds a benchmark project for one kit: the start-up workspace with that kit selected, two
 * 60-specimen groups laid out by FillPlate, and a density in every well, fixed for control codes
 * and generated for the rest. A fill error or an empty well throws std::runtime_error.
 */
#include "full_plate.h"

#include "core/text/conversion.h"
#include "core/kits/fill.h"
#include "core/project/parameters.h"
#include "core/project/project_file.h"

#include <map>
#include <stdexcept>

namespace quvo::bench {
namespace {

// Control densities that pass every kit's checks, so the figures cover the full path.
const std::map<std::string, std::string, std::less<>> kControls = {
    {"S+", "0,52"}, {"S+!", "0,47"}, {"R+", "0,61"}, {"R+!", "0,55"},
    {"C+", "1,234"}, {"C++", "1,102"}, {"C+!", "0,412"},
    {"C-", "0,152"}, {"C--", "0,147"}, {"C-!", "0,121"}, {"O", "0,403"},
};

// Kits 01 and 02 want a negative control well above their positive controls.
const std::map<std::string, std::string, std::less<>> kKit01Controls = {{"C-", "1,45"}, {"C-!", "1,38"}};
const std::map<std::string, std::string, std::less<>> kKit02Controls = {{"C+", "0,21"}, {"C-", "1,45"}};

} // namespace

Workspace FullPlateProject(int kit)
{
    Workspace workspace = StartupWorkspace();
    workspace.parameters.operatorName = "Иванова";
    // Kit 1 maps to index 0; at() throws std::out_of_range for a kit outside the table.
    workspace.parameters.kitText = kKitEntries.at(static_cast<std::size_t>(kit - 1));
    ApplyKitChange(workspace.parameters.kitText, workspace.layout);
    // More specimens than wells: the layout stops at the plate's end.
    workspace.layout.samples.rows = {{"1", "Коровы", "60"}, {"2", "Овцы", "60"}};
    if (auto error = FillPlate(workspace.parameters.kitText, workspace.layout))
        throw std::runtime_error(*error);

    // n counts every well visited, controls included, so a specimen's density depends on its place
    // in the walk.
    int n = 0;
    ForEachWell([&](int column, int row) {
        const std::string& code = workspace.layout.plateMap.cell(column, row);
        if (code == kEmptyWell)
            throw std::runtime_error("the layout left a well empty");
        std::string density;
        // The kit's own overrides are checked first: for kit 1, C- gets 1,45 rather than 0,152,
        // while codes absent from the override fall through to kControls.
        if (kit == 1 && kKit01Controls.contains(code))
            density = kKit01Controls.find(code)->second;
        else if (kit == 2 && kKit02Controls.contains(code))
            density = kKit02Controls.find(code)->second;
        else if (const auto control = kControls.find(code); control != kControls.end())
            density = control->second;
        else
            density = FloatToStr(0.05 + (n * 37 % 250) / 100.0 + (n % 7) / 1000.0, ',');
        workspace.calculation.densities.setCell(column, row, density);
        ++n;
    });
    return workspace;
}

std::string FullPlateProjectFile(int kit) { return SaveProjectFile(FullPlateProject(kit)); }

} // namespace quvo::bench
