/*
 * Turns a computed Levey-Jennings chart and label texts into the program's outputs: a one-line
 * JSON document, a semicolon-separated table, a list of figures with their texts, and a chart
 * heading. Numbers go through ShortestNumber, which takes the JSON library's own shortest
 * round-trip form and swaps the decimal point, so the table and the JSON agree digit for digit.
 * The insertion-ordered JSON type makes keys come out in the order they are set.
 */
#include "core/qc/qc_output.h"

#include "core/export/csv_export.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quvo {
namespace {

using Json = nlohmann::ordered_json;

// Indent -1 keeps the whole document on one line, which the trailing newline added by the callers
// relies on.
std::string Dump(const Json& json)
{
    // Label texts come from stored projects and may not be valid UTF-8; print them anyway.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A blank goes only between rules: {"1-2s", "2-2s"} gives "1-2s 2-2s", and an empty list gives an
// empty field.
std::string JoinedRules(const std::vector<std::string>& rules)
{
    std::string joined;
    for (const std::string& rule : rules)
        joined += (joined.empty() ? "" : " ") + rule;
    return joined;
}

} // namespace

std::string ShortestNumber(double value, char decimalSeparator)
{
    // Only '.' is replaced, so an exponent such as "1e-07" keeps its letter and sign.
    std::string text = Json(value).dump();
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

std::optional<std::string> LabelNameOfText(const std::optional<std::string>& labelText)
{
    if (!labelText)
        return std::nullopt;
    // With no " = " find gives npos and substr keeps the whole text; trailing blanks are then
    // trimmed, so "S+  = 0,303" gives "S+".
    std::string name = labelText->substr(0, labelText->find(" = "));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty() || name == "-")
        return std::nullopt;
    return name;
}

std::string QcChartTitle(int kit, std::string_view figure, const std::optional<std::string>& labelText,
                         const std::optional<std::string>& material, const std::optional<std::string>& lot)
{
    // The kit number follows a literal 0: kit 4 gives "Набор 04".
    std::string title = "Набор 0" + std::to_string(kit) + ", " + std::string(figure);
    if (const auto name = LabelNameOfText(labelText))
        title += ": " + *name;
    if (material)
        title += *material == "milk" ? ", молоко" : *material == "serum" ? ", сыворотка" : ", " + *material;
    if (lot)
        title += ", серия " + *lot;
    return title;
}

std::string QcChartJson(int kit, std::string_view figure, const QcChart& chart)
{
    Json json;
    json["kit"] = kit;
    json["figure"] = figure;
    if (chart.baseline)
        json["baseline"] = Json{{"n", chart.baseline->n}, {"mean", chart.baseline->mean}, {"sd", chart.baseline->sd}};
    else
        json["baseline"] = nullptr;
    Json points = Json::array();
    for (const QcChartPoint& charted : chart.points) {
        Json point;
        point["run"] = charted.point.run;
        point["at"] = charted.point.at;
        point["value"] = charted.point.value;
        // A missing z is written as null rather than left out, so every point carries the same
        // five keys.
        point["z"] = charted.z ? Json(*charted.z) : Json(nullptr);
        point["rules"] = charted.rules;
        points.push_back(std::move(point));
    }
    json["points"] = std::move(points);
    return Dump(json) + "\n";
}

std::string QcChartCsv(const QcChart& chart, char decimalSeparator)
{
    // The z field stays empty, not "null", when the chart has no baseline.
    std::string out = "\xEF\xBB\xBFrun;at;value;z;rules\r\n";
    for (const QcChartPoint& charted : chart.points) {
        out += std::to_string(charted.point.run) + ";" + CsvField(charted.point.at) + ";"
               + CsvField(ShortestNumber(charted.point.value, decimalSeparator)) + ";"
               + (charted.z ? CsvField(ShortestNumber(*charted.z, decimalSeparator)) : std::string()) + ";"
               + JoinedRules(charted.rules) + "\r\n";
    }
    return out;
}

std::string FigureListJson(const LabelTexts& texts)
{
    Json list = Json::array();
    // texts is indexed in step with kLabelNames, so the i-th text belongs to the i-th figure name;
    // a missing text becomes null.
    for (std::size_t id = 0; id < texts.size(); ++id)
        list.push_back(Json{{"figure", kLabelNames[id]}, {"text", texts[id] ? Json(*texts[id]) : Json(nullptr)}});
    return Dump(list) + "\n";
}

} // namespace quvo
