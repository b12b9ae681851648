/*
 * Turns archived runs into chart input: reads the label texts from a calculation JSON, collects
 * one figure's value per run as QC points, and feeds a store query through FigurePoints into
 * MakeQcChart. It also fetches a kit's newest run to read its label texts.
 */
#include "core/qc/figure_points.h"

namespace quvo {

LabelTexts CalcJsonLabelTexts(std::string_view calcJson)
{
    const JsonLabels labels = CalcJsonLabels(calcJson);
    LabelTexts texts;
    for (std::size_t id = 0; id < texts.size(); ++id)
        texts[id] = labels[id].text;
    return texts;
}

std::vector<QcPoint> FigurePoints(const std::vector<ArchivedFigures>& runs, LabelId figure)
{
    std::vector<QcPoint> points;
    points.reserve(runs.size());
    for (const auto& [summary, figures] : runs) {
        if (summary.excluded)
            continue;
        // A run whose figure has no value is skipped, not charted as zero.
        if (const auto& value = figures[static_cast<std::size_t>(figure)])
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
    // Excluded runs are kept out by the query; FigurePoints also skips any excluded run it is
    // given.
    filter.includeExcluded = false;
    return MakeQcChart(FigurePoints(store.figures(filter), query.figure));
}

LabelTexts LatestLabelTexts(const RunStore& store, int kit)
{
    RunFilter filter;
    filter.kit = kit;
    const auto runs = store.runs(filter);
    if (runs.empty())
        return {};
    // The last entry of runs() is taken as the latest; if that run cannot be fetched, all texts
    // come back as none.
    const auto latest = store.run(runs.back().run);
    if (!latest)
        return {};
    return CalcJsonLabelTexts(latest->calcJson);
}

} // namespace quvo
