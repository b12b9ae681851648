#include "core/qc/figure_points.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quvo {

std::optional<LabelId> FigureLabel(std::string_view name)
{
    const auto found = std::find(kLabelNames.begin(), kLabelNames.end(), name);
    if (found == kLabelNames.end())
        return std::nullopt;
    return static_cast<LabelId>(found - kLabelNames.begin());
}

namespace {

// Reads "labels": {name: {"text": ...}} and stops there: the 96 results and the log that
// follow are most of the bytes, and a chart over thousands of runs reads none of them.
class LabelReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    LabelTexts texts;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& value) override
    {
        if (m_depth == 3 && m_inLabels && m_label && m_key == "text")
            texts[static_cast<std::size_t>(*m_label)] = value;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        ++m_depth;
        if (m_depth == 2 && m_key == "labels")
            m_inLabels = true;
        else if (m_depth == 3 && m_inLabels)
            m_label = FigureLabel(m_key);
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        if (m_depth == 2)
            m_label.reset();
        // The labels are read: stop the parse.
        return !(m_depth == 1 && m_inLabels);
    }
    bool start_array(std::size_t) override
    {
        ++m_depth;
        return true;
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool key(string_t& value) override
    {
        m_key = value;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int m_depth = 0;
    bool m_inLabels = false;
    std::optional<LabelId> m_label;
    std::string m_key;
};

} // namespace

LabelTexts CalcJsonLabelTexts(std::string_view calcJson)
{
    LabelReader reader;
    // False both when the labels were read and when the JSON broke off: what was read stays.
    nlohmann::json::sax_parse(calcJson, &reader);
    return reader.texts;
}

std::vector<QcPoint> FigurePoints(const std::vector<ArchivedCalc>& runs, LabelId figure)
{
    std::vector<QcPoint> points;
    points.reserve(runs.size());
    for (const auto& [summary, calcJson] : runs) {
        if (summary.excluded)
            continue;
        const LabelTexts texts = CalcJsonLabelTexts(calcJson);
        const auto& text = texts[static_cast<std::size_t>(figure)];
        if (!text)
            continue;
        if (const auto value = FigureValue(*text))
            points.push_back({summary.run, summary.facts.at, *value, summary.facts.valid});
    }
    return points;
}

QcChart ArchiveQcChart(const RunStore& store, const QcQuery& query)
{
    RunFilter filter;
    filter.kit = query.kit;
    filter.material = query.material;
    filter.lot = query.lot;
    filter.includeExcluded = false;
    return MakeQcChart(FigurePoints(store.calcJsons(filter), query.figure));
}

LabelTexts LatestLabelTexts(const RunStore& store, int kit)
{
    RunFilter filter;
    filter.kit = kit;
    const auto runs = store.runs(filter);
    if (runs.empty())
        return {};
    const auto latest = store.run(runs.back().run);
    if (!latest)
        return {};
    return CalcJsonLabelTexts(latest->calcJson);
}

} // namespace quvo
