/*
 * Turns the result labels' texts into numbers ("figures") and back. FigureValue reads the number
 * after a label's last " = ", and FigureLabel maps a figure name to its position in kLabelNames.
 * LabelFigures applies FigureValue to the labels of the window state, and CalcJsonFigures to the
 * labels CalcJsonLabels pulls out of a stored calculation JSON. CalcJsonLabels uses a streaming
 * reader that fills only the "labels" object and stops the parse once it closes. FiguresJson and
 * ParseFiguresJson write and read the figures as a flat {name: number} object.
 */
#include "core/calc/result_figures.h"

#include "core/text/conversion.h"

#include <algorithm>
#include <cmath>

namespace quvo {

std::optional<double> FigureValue(std::string_view labelText)
{
    constexpr std::string_view kEquals = " = ";
    // The last " = " wins, so for "s0 = 0,123" the number text is "0,123".
    const auto at = labelText.rfind(kEquals);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string number(labelText.substr(at + kEquals.size()));
    // With commas made points, "0,123" becomes "0.123", which reads as 0.123.
    std::replace(number.begin(), number.end(), ',', '.');
    try {
        const double value = StrToFloat(number, '.');
        // A text that converts to infinity or NaN gives no figure.
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<LabelId> FigureLabel(std::string_view name)
{
    // The id is the name's position in kLabelNames, so that array's order is what ties names to
    // LabelId values.
    const auto found = std::find(kLabelNames.begin(), kLabelNames.end(), name);
    if (found == kLabelNames.end())
        return std::nullopt;
    return static_cast<LabelId>(found - kLabelNames.begin());
}

ResultFigures LabelFigures(const ResultLabels& labels)
{
    ResultFigures figures;
    // Hidden labels keep an empty figure, as do labels whose text holds no number.
    for (std::size_t id = 0; id < figures.size(); ++id)
        if (labels[id].visible)
            figures[id] = FigureValue(labels[id].text);
    return figures;
}

namespace {

// Reads "labels": {name: {"text": ..., "visible": ...}} and stops there: the 96 results and
// the log that follow are most of the bytes.
class LabelReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Index is the LabelId. A label that is absent from the JSON keeps no text and stays visible.
    JsonLabels labels;

    bool null() override { return true; }
    bool boolean(bool value) override
    {
        if (inLabel() && m_key == "visible")
            labels[static_cast<std::size_t>(*m_label)].visible = value;
        return true;
    }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& value) override
    {
        if (inLabel() && m_key == "text")
            labels[static_cast<std::size_t>(*m_label)].text = value;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        ++m_depth;
        // The root object is depth 1, so the "labels" object opens at depth 2 and each label's own
        // object at depth 3. A label name not in kLabelNames leaves m_label empty, so its fields
        // are skipped.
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
    // Arrays count toward the depth, so strings or booleans inside an array in a label never pass
    // the depth-3 test.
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
    // A syntax error ends the parse, and the labels read up to it stay.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool inLabel() const { return m_depth == 3 && m_inLabels && m_label; }

    int m_depth = 0;
    bool m_inLabels = false;
    std::optional<LabelId> m_label;
    // The last key seen. At start_object it is the key naming the object being opened.
    std::string m_key;
};

} // namespace

JsonLabels CalcJsonLabels(std::string_view calcJson)
{
    LabelReader reader;
    // False both when the labels were read and when the JSON broke off: what was read stays.
    nlohmann::json::sax_parse(calcJson, &reader);
    return reader.labels;
}

ResultFigures CalcJsonFigures(std::string_view calcJson)
{
    const JsonLabels labels = CalcJsonLabels(calcJson);
    ResultFigures figures;
    for (std::size_t id = 0; id < figures.size(); ++id)
        if (labels[id].visible && labels[id].text)
            figures[id] = FigureValue(*labels[id].text);
    return figures;
}

nlohmann::ordered_json FiguresJson(const ResultFigures& figures)
{
    // ordered_json keeps insertion order, so the keys follow label order. No figures gives "{}".
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (std::size_t id = 0; id < figures.size(); ++id)
        if (figures[id])
            json[std::string(kLabelNames[id])] = *figures[id];
    return json;
}

std::string FiguresJsonText(const ResultFigures& figures)
{
    return FiguresJson(figures).dump();
}

std::optional<ResultFigures> ParseFiguresJson(std::string_view text)
{
    // With exceptions off, broken text parses to a discarded value, which is not an object.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    ResultFigures figures;
    for (const auto& [name, value] : json.items()) {
        const auto id = FigureLabel(name);
        // One unknown name or one non-number rejects the whole text. Names that are not present
        // stay empty.
        if (!id || !value.is_number())
            return std::nullopt;
        figures[static_cast<std::size_t>(*id)] = value.get<double>();
    }
    return figures;
}

} // namespace quvo
