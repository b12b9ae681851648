// Kits 06, 01 and 02.
#include "core/calc/kit_routines_shared.h"

#include "core/text/conversion.h"
#include "core/text/utf8.h"

namespace quvo::calc {
namespace {

// Only these four exact codes count as controls, so a code such as "C+!" is a sample for kit 06.
bool IsKit06Control(std::string_view code) { return code == "C+" || code == "C++" || code == "C-" || code == "C--"; }

// Kits 01 and 02 (and 04 and 05) read every code with an S, R or C as a control.
bool HasControlLetterSRC(std::string_view code) { return ContainsAnyOf(code, "SRC"); }

} // namespace

void CalcKit06(KitContext& kit)
{
    const PlateValues densities = ReadPlate(kit, IsKit06Control);
    const auto [cPlus, cPlusPlus, cMinus, cMinusMinus] = ReadControls(kit, densities, {
        {s0, "C+  = ", "C+"}, {s1, "C++ = ", "C++"}, {s2, "C-  = ", "C-"}, {s3, "C-- = ", "C--"}});
    // s3 carries the C-- value, so it is made visible here.
    kit.label(s3).visible = true;

    const double posMean = Store((Ext(cPlus) + cPlusPlus) / 2.0L);
    const double negMean = Store((Ext(cMinus) + cMinusMinus) / 2.0L);
    // A zero negative mean throws after the four control labels are written but before s4 and s5.
    CheckDivisor(negMean, "С+ ср/С- ср");
    const double meanRatio = Store(Ext(posMean) / negMean);
    kit.setLabel(s4, "C+ ср = ", posMean);

    std::string error;
    // A positive mean below 0.6 fails the run. Both failures are collected into `error` and
    // reported below as one message.
    if (Ext(posMean) < 0.6L) {
        kit.setColor(s4, LabelColor::Red);
        error = "Среднее значение С+ ниже 0,6.";
    } else {
        kit.setColor(s4, LabelColor::Green);
    }

    kit.setLabel(s5, "С+ ср/С- ср = ", meanRatio);
    // Example: a positive mean of 1.2 and a negative mean of 0.3 give a ratio of 4, which shows
    // green.
    if (meanRatio >= 3) {
        kit.setColor(s5, LabelColor::Green);
    } else {
        kit.setColor(s5, LabelColor::Red);
        error += "\n\rОтношение между средними величинами С+ и С- меньше 3.";
    }

    // Kit 06 has no ratio labels, so ot1 and ot2 are cleared.
    kit.setLabel(ot1, "");
    kit.setLabel(ot2, "");
    if (!error.empty())
        kit.message("ОШИБКА.\n\r" + error + "\n\rРезультат не действителен.");

    // The result cells keep the density texts as typed.
    ForEachWell([&](int column, int row) {
        const std::string& code = kit.code(column, row);
        const std::string& text = kit.calculation.densities.cell(column, row);
        // Control wells show their typed text and get no verdict.
        if (IsKit06Control(code)) {
            kit.setResult(column, row, text);
        } else if (text.empty()) {
            // An empty cell shows "0" and the well stays NoData.
            kit.setResult(column, row, "0");
        } else {
            // A lone character was read as 0 above; here it counts with its value.
            const double v = Utf8Length(text) < 2 ? StrToFloat(text, kit.decimalSeparator)
                                                  : densities[column - 1][row - 1];
            // This is checked inside the loop, so equal means throw at the first sample in plate
            // order, after earlier cells are written.
            CheckDivisor(Store(Ext(posMean) - negMean), "(D - С- ср)/(С+ ср - С- ср)");
            // Example: with means of 1.0 and 0.2, a density of 0.4 gives k = 0.25, which is
            // Negative; a density of 0.5 gives k = 0.375, which is Positive.
            const double k = Store((Ext(v) - negMean) / (Ext(posMean) - negMean));
            const bool negative = Ext(k) < 0.3L;
            SetVerdict(kit, column, row, v, negative ? WellClass::Negative : WellClass::Positive);
            // A negative well gets a trailing blank, the same mark that WriteResultGrid uses.
            kit.setResult(column, row, negative ? text + " " : text);
        }
    });
}

void CalcKit01(KitContext& kit)
{
    const PlateValues densities = ReadPlate(kit, HasControlLetterSRC);
    // ClassifySamples changes `values` in place; `densities` stays as read for WriteResultGrid's
    // typed-text check.
    PlateValues values = densities;
    const auto [sPlus, sPlusBang, rPlus, rPlusBang, cMinus, cMinusBang] = ReadControls(kit, densities, {
        {s0, "S+  = ", "S+"}, {s1, "S+! = ", "S+!"}, {s2, "R+  = ", "R+"}, {s3, "R+! = ", "R+!"},
        {s4, "C-  = ", "C-"}, {s5, "C-! = ", "C-!"}});
    // The dispatch hides s3; the R+! figure is worth seeing, so kit 01 shows it again.
    kit.label(s3).visible = true;

    // Example: C- = 1.2 and S+ = 0.4 give q1 = 3, which passes, and cut1 = 0.8.
    CheckDivisor(sPlus, "(C-)/(S+)");
    const double q1 = Store(Ext(cMinus) / sPlus);
    CheckDivisor(rPlusBang, "(C-!)/(R+!)");
    const double q2 = Store(Ext(cMinusBang) / rPlusBang);
    const double cut1 = Store(Ext(cMinus) / 1.5L);
    const double cut2 = Store(Ext(cMinusBang) / 1.5L);

    // A failed ratio shows "?" instead of the cut-off, yet the samples are still classified with
    // that cut below.
    if (q1 >= 2) {
        kit.setColor(ot1, LabelColor::Green);
        kit.setLabel(ot1, "(C-)/(S+)   = ", q1);
        kit.setLabel(dC0, "d(C-)  = ", cut1);
    } else {
        kit.setColor(ot1, LabelColor::Red);
        kit.setLabel(ot1, "(C-)/(S+) = ", q1);
        kit.setLabel(dC0, "d(C-)  = ?");
        kit.message(CheckMessage("Не верное отношение коэффициентов.", "(C-)/(S+)<2."));
    }

    if (q2 >= 2) {
        kit.setColor(ot2, LabelColor::Green);
        kit.setLabel(ot2, "(C-!)/(R+!) = ", q2);
        kit.setLabel(dC1, "d(C-!) = ", cut2);
    } else {
        kit.setColor(ot2, LabelColor::Red);
        kit.setLabel(ot2, "(C-!)/(R+!) = ", q2);
        kit.setLabel(dC1, "d(C-!) = ?");
        kit.message(CheckMessage("Не верное отношение коэффициентов.", "(C-!)/(R+!)<2."));
    }

    // The "!" antigen of a sample sits in the next column (vertical layout) or the next
    // row (horizontal), so odd positions take Cut1 and even ones Cut2.
    const bool vertical = kit.layout.orientation == Orientation::Vertical;
    // With skipNoDensity false, wells of density 0 are classified too. They stay NoData, because
    // SetVerdict keeps any density not above 0.
    ClassifySamples(kit, HasControlLetterSRC, false, values, [&](int column, int row, const std::string&, double v) {
        const int position = vertical ? column : row;
        // Example: in the vertical layout column 3 uses cut1 and column 4 uses cut2; a density
        // above the cut is Negative.
        const double cut = position % 2 == 1 ? cut1 : cut2;
        return v > cut ? WellClass::Negative : WellClass::Positive;
    });

    WriteResultGrid(kit, values, densities);
}

void CalcKit02(KitContext& kit)
{
    const PlateValues densities = ReadPlate(kit, HasControlLetterSRC);
    PlateValues values = densities;
    // The two check labels start green and turn red only when their check fails.
    StartChecks(kit, {s0, s1});
    const auto [cPlus, cMinus] = ReadControls(kit, densities, {{s0, "C+  = ", "C+"}, {s1, "C- = ", "C-"}});
    for (LabelId id : {s2, s3, s4, s5})
        kit.setLabel(id, "-");

    // A positive control at or above 0.3 fails here; a zero C+ passes this check and then stops at
    // the divisor check.
    if (Ext(cPlus) >= 0.3L) {
        kit.setColor(s0, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента (C+).", "(C+)>0.3."));
    }

    CheckDivisor(cPlus, "(C-)/(C+)");
    const double q = Store(Ext(cMinus) / cPlus);
    // A ratio of exactly 5 shows red, and the message below is added.
    if (q > 5) {
        kit.setColor(ot1, LabelColor::Green);
        kit.setLabel(ot1, "(C-)/(C+)   = ", q);
    } else {
        kit.setColor(ot1, LabelColor::Red);
        kit.setLabel(ot1, "(C-)/(C+) = ", q);
    }
    if (q <= 5)
        kit.message(CheckMessage("Не верное отношение коэффициентов.", "(C-)/(C+)<5."));

    // A structured binding is captured by copy, by name: clang before 16 refuses it in [&].
    ClassifySamples(kit, HasControlLetterSRC, true, values, [cPlus = cPlus](int, int, const std::string&, double v) {
        // The positive control's density as a percentage of the well's.
        const double k = Store(Ext(cPlus) / v * 100.0L);
        // k is the C+ density as a percentage of the well's density. Example: C+ = 0.15 and a
        // density of 1.0 give k = 15, which is Doubtful, so the value becomes 11 and shows "(1)".
        // Wells with density 0 are skipped, so this never divides by 0.
        return k <= 14 ? WellClass::Negative : k < 16 ? WellClass::Doubtful : WellClass::Positive;
    });

    WriteResultGrid(kit, values, densities);
}

} // namespace quvo::calc
