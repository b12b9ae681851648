/*
 * Builds the JSON record of one calculation: the kit number, completeness, messages, error, every
 * result label with its text, colour and visibility, each well's result cell, and the log.
 * ordered_json keeps insertion order, so keys print in the order they are set here, with wells in
 * ForEachWell order. CalcJsonText prints that record as a single compact line.
 */
#include "core/calc/calc_json.h"

namespace quvo {
namespace {

// Black, and any value the switch does not list, falls through to "black".
std::string_view ColorName(LabelColor color)
{
    switch (color) {
    case LabelColor::Green: return "green";
    case LabelColor::Red: return "red";
    case LabelColor::Black: break;
    }
    return "black";
}

} // namespace

nlohmann::ordered_json CalcJson(std::string_view kitText, const CalcRun& run, const CalcWindowState& calculation)
{
    using Json = nlohmann::ordered_json;
    Json json;
    // A kit text with no kit number is written as null instead of being left out.
    if (const auto kit = KitNumber(kitText))
        json["kit"] = *kit;
    else
        json["kit"] = nullptr;
    json["complete"] = run.complete;
    json["messages"] = run.messages;
    json["error"] = run.error ? Json(*run.error) : Json(nullptr);

    Json labels = Json::object();
    for (int id = 0; id < kLabelCount; ++id) {
        const ResultLabel& label = calculation.labels[static_cast<std::size_t>(id)];
        labels[std::string(kLabelNames[static_cast<std::size_t>(id)])] = Json{
            {"text", label.text}, {"color", ColorName(label.color)}, {"visible", label.visible}};
    }
    json["labels"] = std::move(labels);

    Json results = Json::object();
    // The wells are distinct keys: append them instead of looking each one up.
    auto& wells = results.get_ref<Json::object_t&>();
    wells.reserve(kPlateColumns * kPlateRows);
    ForEachWell([&](int column, int row) { wells.emplace_back(WellName(column, row), calculation.results.cell(column, row)); });
    json["results"] = std::move(results);
    json["log"] = run.log;
    return json;
}

std::string CalcJsonText(std::string_view kitText, const CalcRun& run, const CalcWindowState& calculation)
{
    // Texts from a damaged project may not be valid UTF-8; print them rather than fail.
    return CalcJson(kitText, run, calculation).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace quvo
