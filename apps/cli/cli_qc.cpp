/*
 * Implements the qc command: either lists a kit's figures or charts one figure's values from the
 * archive as JSON, CSV, SVG or PNG. Check turns the command line into a QcLine or a usage message.
 * It runs twice: once in CheckQc, where only the message matters, and again in Qc, where std::get
 * assumes that the first pass has already accepted the line. SVG and PNG go through
 * context.drawing.qcChart, so a program without drawing hands the command line on before any
 * archive is opened. RunQc rewrites the bare --list-figures switch before handing the line to
 * RunCommand.
 */
#include "apps/cli/cli.h"
#include "apps/cli/cli_archive.h"
#include "apps/cli/cli_support.h"

#include "core/archive/run_query.h"
#include "core/qc/figure_points.h"
#include "core/qc/qc_output.h"


#include <algorithm>
#include <array>
#include <variant>

namespace quvo::cli {
namespace {

constexpr std::string_view kName = "qc";
constexpr std::string_view kUsage =
    "--kit=K --figure=NAME [--archive=DB] [--material=serum|milk] [--lot=TEXT] [--format=json|csv|svg|png] [-o OUT]"
    " or --kit=K --list-figures [--archive=DB]";
// The count 7 must match the names listed; they become the options the command accepts.
constexpr std::array<std::string_view, 7> kOptions{"kit", "figure", "archive", "material", "lot", "format", "list-figures"};
// Only these formats are accepted; json and csv need no drawing, while svg and png do.
constexpr std::array<std::string_view, 4> kFormats{"json", "csv", "svg", "png"};

// The command line checked; a message is a usage error.
struct QcLine {
    // An absent value lets OpenArchive fall back to $QUVO_ARCHIVE or the default.
    std::optional<std::string> archive;
    // When true, only the kit is set in the query, and figure, format and output keep their
    // defaults.
    bool list = false;
    QcQuery query;
    // This is the default when --format is not given; Check overwrites it with the option.
    std::string format = "json";
    // Empty means no -o was given.
    std::string output;
};

std::variant<QcLine, std::string> Check(const CommandLine& line, bool list)
{
    QcLine checked;
    checked.list = list;
    checked.archive = line.option("archive");
    const auto kitText = line.option("kit");
    // --kit is required in both modes, and listing also needs a kit.
    if (!kitText)
        return "--kit=K is needed";
    const auto kit = ParseKitOption(*kitText);
    if (!kit)
        return NoKitMessage(*kitText);
    checked.query.kit = *kit;
    if (list) {
        // In list mode, every charting option and -o is refused, rather than silently ignored.
        for (std::string_view option : {"figure", "material", "lot", "format"})
            if (line.option(option))
                return "--list-figures takes no --" + std::string(option);
        if (line.output)
            return "--list-figures takes no -o";
        return checked;
    }
    const auto figureText = line.option("figure");
    if (!figureText)
        return "--figure=NAME or --list-figures is needed";
    const auto figure = FigureLabel(*figureText);
    // An unknown figure name is refused with the list of names FigureLabel accepts.
    if (!figure)
        return "no figure " + *figureText + " (s0 s1 s2 s3 s4 s5 ot1 ot2 dC0 dC1)";
    checked.query.figure = *figure;
    checked.query.material = line.option("material");
    // Any material other than the two exact, lowercase words is refused; an absent --material
    // leaves it empty.
    if (checked.query.material && *checked.query.material != "serum" && *checked.query.material != "milk")
        return "--material must be serum or milk";
    checked.query.lot = line.option("lot");
    checked.format = line.option("format").value_or("json");
    // The format is checked by exact match, so "JSON" is refused.
    if (std::find(kFormats.begin(), kFormats.end(), checked.format) == kFormats.end())
        return "--format must be json, csv, svg or png";
    checked.output = line.output.value_or(std::string());
    return checked;
}

std::string ChartBytes(const Context& context, const QcLine& line, const RunStore& store)
{
    const QcChart chart = ArchiveQcChart(store, line.query);
    // The figure's enum value indexes kLabelNames to give the name used in the JSON and the title.
    const std::string_view figure = kLabelNames[static_cast<std::size_t>(line.query.figure)];
    if (line.format == "csv")
        return QcChartCsv(chart, context.decimalSeparator);
    if (line.format == "json")
        return QcChartJson(line.query.kit, figure, chart);
    // Only the drawn formats need the title, which takes the figure's text from the archive's
    // latest label texts for the kit.
    const LabelTexts texts = LatestLabelTexts(store, line.query.kit);
    const std::string title = QcChartTitle(line.query.kit, figure, texts[static_cast<std::size_t>(line.query.figure)],
                                           line.query.material, line.query.lot);
    // Qc has already checked that qcChart is set before reaching here for svg or png.
    return context.drawing.qcChart(chart, title, context.decimalSeparator, line.format);
}

std::optional<std::string> CheckQc(const CommandLine& line)
{
    const bool list = line.option("list-figures").has_value();
    // After RunQc's rewrite the switch carries an empty value, so a value such as
    // "--list-figures=x" is refused here.
    if (list && !line.option("list-figures")->empty())
        return "--list-figures takes no value";
    const auto checked = Check(line, list);
    if (const auto* message = std::get_if<std::string>(&checked))
        return *message;
    return std::nullopt;
}

int Qc(const Context& context, const CommandLine& line)
{
    // This re-runs Check for the values: CheckQc has accepted the same line, so the variant holds
    // a QcLine.
    const QcLine qc = std::get<QcLine>(Check(line, line.option("list-figures").has_value()));
    // These format checks come before OpenArchive, so an unsupported format neither opens nor
    // creates an archive; listing needs no drawing and skips both.
    if (!qc.list && (qc.format == "svg" || qc.format == "png") && !context.drawing.qcChart)
        return DrawElsewhere(context, kName, "this quvo-cli was built without Qt: no --format=" + qc.format);
    if (!qc.list && qc.format == "svg" && !context.drawing.drawsSvg)
        return UsageError(context, kName, "this build has no SVG export (its Qt lacks the SVG module): use --format=png");
    const auto store = OpenArchive(context, qc.archive);
    if (!store)
        return kExitUsage;
    std::string bytes;
    try {
        // Listing and charting both read the store inside the try, so an archive error in either
        // is reported and ends with kExitUsage.
        bytes = qc.list ? FigureListJson(LatestLabelTexts(*store, qc.query.kit)) : ChartBytes(context, qc, *store);
    } catch (const ArchiveError& error) {
        context.err << "quvo-cli: " << error.what() << "\n";
        return kExitUsage;
    }
    if (auto status = WriteOutput(context, qc.output, bytes))
        return *status;
    return kExitOk;
}

} // namespace

const CommandSpec& QcCommand()
{
    static const CommandSpec command{
        .name = kName, .usage = kUsage, .output = OutputFile::Optional, .extraFiles = {},
        .options = {kOptions.begin(), kOptions.end()}, .checkOptions = CheckQc, .run = nullptr,
        .runWithoutProject = Qc};
    return command;
}

// For example, "--list-figures" becomes "--list-figures=", which the parser reads as the option
// with an empty value; any other argument is passed on unchanged.
int RunQc(const Context& context, const Arguments& arguments)
{
    // --list-figures is a switch; the command line carries options as --name=value.
    Arguments rewritten = arguments;
    for (std::string& argument : rewritten)
        if (argument == "--list-figures")
            argument += "=";
    return RunCommand(QcCommand(), context, rewritten);
}

} // namespace quvo::cli
