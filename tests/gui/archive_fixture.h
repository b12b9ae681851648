#pragma once

// A real archive in a temporary folder for the archive's windows, filled through the store.

#include "core/calc/calc_window_state.h"
#include "core/project/project_file.h"
#include "gui/document/project_document.h"
#include "platform/store/sqlite_run_store.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <tuple>

namespace quvo::test {

// A calculation JSON with these label texts ("-" for the others).
inline std::string CalcJsonWithLabels(int kit, const std::map<std::string, std::string>& texts)
{
    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    for (std::string_view name : kLabelNames) {
        const auto text = texts.find(std::string(name));
        labels[std::string(name)] = {{"text", text == texts.end() ? "-" : text->second}, {"color", "black"}, {"visible", true}};
    }
    return nlohmann::ordered_json{{"kit", kit}, {"complete", true}, {"messages", nlohmann::ordered_json::array()},
                                  {"error", nullptr}, {"labels", labels}, {"results", nlohmann::ordered_json::object()},
                                  {"log", nlohmann::ordered_json::array()}}
        .dump();
}

// Every density kit 01's start-up map uses (A1..D2), D2 as given: a plate whose "Расчет"
// completes (and so is recorded) unless D2 is empty.
inline void SetKit01Densities(gui::ProjectDocument& document, const char* d2)
{
    CalcWindowState ras = document.workspace().calculation;
    for (const auto& [column, row, text] : {std::tuple{1, 1, "0.234"}, {2, 1, "0.233"}, {1, 2, "0.3"}, {2, 2, "0.2"},
                                            {1, 3, "1.126"}, {2, 3, "1.127"}, {1, 4, "0.3"}, {2, 4, d2}})
        ras.densities.setCell(column, row, text);
    document.setCalculationState(ras);
}

// Runs put straight into the archive a test's program records into (Program::archive()),
// with a folder beside it for the files the windows write.
class TestArchive final {
public:
    explicit TestArchive(const QString& path)
        : m_path(path.toStdString())
    {
    }

    // Stores a run of the start-up project with this operator, kit, time and samples.
    std::int64_t add(const std::string& operatorName, int kit, const std::string& at,
                     const std::vector<std::string>& samples, const std::map<std::string, std::string>& labels = {},
                     const DensityProvenance& densities = {})
    {
        Workspace workspace = StartupWorkspace();
        workspace.parameters.operatorName = operatorName;
        NewRun run;
        run.project = SaveProjectFile(workspace);
        run.calcJson = CalcJsonWithLabels(kit, labels);
        run.facts.kit = kit;
        run.facts.material = "serum";
        run.facts.operatorName = operatorName;
        run.facts.file = operatorName + ".qdn";
        run.facts.at = at;
        run.facts.samples = samples;
        run.densities = densities;
        return SqliteRunStore(m_path).record(run).run;
    }

    const std::string& path() const { return m_path; }
    QString folder() const { return m_folder.path(); }

private:
    std::string m_path;
    QTemporaryDir m_folder;
};

} // namespace quvo::test
