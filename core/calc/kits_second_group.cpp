// Kits 03, 04 and 05.
#include "core/calc/kit_routines_shared.h"

#include "core/text/conversion.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace quvo::calc {
namespace {

// Kit 05: the first and second wells coded exactly `code`, -99 for a missing one.
struct FirstTwo {
    double first = -99;
    double second = -99;
};

FirstTwo FirstTwoValues(const TextGrid& plateMap, const PlateValues& values, std::string_view code)
{
    FirstTwo found;
    int count = 0;
    ForEachWell([&](int column, int row) {
        if (plateMap.cell(column, row) != code)
            return;
        if (count == 0)
            found.first = values[column - 1][row - 1];
        else if (count == 1)
            found.second = values[column - 1][row - 1];
        ++count;
    });
    return found;
}

bool HasControlLetterSRC(std::string_view code) { return ContainsAnyOf(code, "SRC"); }

// Kit 03 tests O where the other kits test R: an R-coded well is a sample here.
bool HasControlLetterSOC(std::string_view code) { return ContainsAnyOf(code, "SOC"); }

} // namespace

void CalcKit03(KitContext& kit)
{
    const PlateValues densities = ReadPlate(kit, HasControlLetterSOC);
    PlateValues values = densities;
    StartChecks(kit, {s0, s1});
    const auto [cPlus, cMinus, o] =
        ReadControls(kit, densities, {{s0, "C+  = ", "C+"}, {s1, "C- = ", "C-"}, {s2, "O  = ", "O"}});
    for (LabelId id : {s3, s4, s5})
        kit.setLabel(id, "-");

    if (Ext(cPlus) < 0.3L) {
        kit.setColor(s0, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента (C+).", "(C+)<0.3."));
    }

    CheckDivisor(cMinus, "(C+)/(C-)");
    const double q = Store(Ext(cPlus) / cMinus);
    if (q >= 5) {
        kit.setColor(ot1, LabelColor::Green);
        kit.setLabel(ot1, "(C+)/(C-)   = ", q);
    } else {
        kit.setColor(ot1, LabelColor::Red);
        kit.setLabel(ot1, "(C+)/(C-) = ", q);
        kit.message(CheckMessage("Не верное отношение коэффициентов.", "(C+)/(C-)<5."));
    }

    // A structured binding is captured by copy, by name: clang before 16 refuses it in [&].
    ClassifySamples(kit, HasControlLetterSOC, true, values, [o = o](int, int, const std::string&, double v) {
        CheckDivisor(o, "D/(O)");
        const double k = Store(Ext(v) / o);
        return k <= 1 ? WellClass::Negative : Ext(k) < 1.3L ? WellClass::Doubtful : WellClass::Positive;
    });

    WriteResultGrid(kit, values, densities);
}

void CalcKit04(KitContext& kit)
{
    const PlateValues densities = ReadPlate(kit, HasControlLetterSRC);
    PlateValues values = densities;
    double sumPos = 0;
    double sumNeg = 0;
    ForEachWell([&](int column, int row) {
        const std::string& code = kit.code(column, row);
        const double density = values[column - 1][row - 1];
        if (code == "C+")
            sumPos = Store(Ext(sumPos) + density);
        else if (code == "C-")
            sumNeg = Store(Ext(sumNeg) + density);
    });
    // The kit 04 layout lays two wells of each control, so the sums are always halved.
    const double posMean = Store(Ext(sumPos) / 2.0L);
    const double negMean = Store(Ext(sumNeg) / 2.0L);
    StartChecks(kit, {s0, s1});

    const bool serum = kit.layout.material == kMaterialSerum;
    if (serum) {
        if (posMean < 0.5) {
            kit.setColor(s0, LabelColor::Red);
            kit.message(CheckMessage("Не верное значение коэффициента ((C+)+(C+))/2.", "(C+)<0.5."));
        }
        if (Ext(negMean) > 0.3L) {
            kit.setColor(s1, LabelColor::Red);
            kit.message(CheckMessage("Не верное значение коэффициента ((C-)+(C-))/2.", "(C-)>0.3."));
        }
    } else {
        if (posMean < 0.5) {
            kit.setColor(s0, LabelColor::Red);
            kit.message(CheckMessage("Не верное значение коэффициента (C+).", "(C+)<0.5."));
        }
        if (negMean > 0.25) {
            kit.setColor(s1, LabelColor::Red);
            kit.message(CheckMessage("Не верное значение коэффициента (C-).", "(C-)>0.25."));
        }
    }

    kit.setLabel(s0, "((C+)+(C+))/2 = ", posMean);
    kit.setLabel(s1, "((C-)+(C-))/2 = ", negMean);
    for (LabelId id : {s2, s3, s4, s5})
        kit.setLabel(id, "");
    kit.label(s2).visible = false;
    kit.label(s3).visible = false;

    CheckDivisor(negMean, "(C+)/(C-)");
    const double q = Store(Ext(posMean) / negMean);
    const double limit = serum ? 3 : 5;
    if (q >= limit) {
        kit.setColor(ot1, LabelColor::Green);
        kit.setLabel(ot1, "(C+)/(C-)   = ", q);
    } else {
        kit.setColor(ot1, LabelColor::Red);
        kit.setLabel(ot1, "(C+)/(C-) = ", q);
        kit.message(CheckMessage("Не верное отношение коэффициентов.", serum ? "(C+)/(C-)<3." : "(C+)/(C-)<5."));
    }

    ClassifySamples(kit, HasControlLetterSRC, true, values, [&](int, int, const std::string&, double v) {
        const double k = Store(Ext(v) / negMean);
        return k < 2.5 ? WellClass::Negative : WellClass::Positive;
    });

    WriteResultGrid(kit, values, densities);
}

namespace {

// One step of the pair difference: -99 marks "no well seen yet", as the layout never gives
// a density that far off.
constexpr double kNoWellYet = -99;

void AddToPairDifference(double& r, double value)
{
    value = std::fabs(value);
    if (r == kNoWellYet)
        r = value;
    else
        r = Store(Ext(r) - value);
}

// A code's pair difference and, once its first well is classified, the verdict that its
// other wells share.
struct Pair {
    double difference = kNoWellYet;
    bool decided = false;
    bool negative = false;
    std::string logLine;
};

// The pair difference of every code on the plate in one pass. The classification only
// flips signs and the difference works on absolute values, so these stay valid while the
// wells are classified.
std::unordered_map<std::string_view, Pair> PairsOf(const TextGrid& plateMap, const PlateValues& values)
{
    std::unordered_map<std::string_view, Pair> pairs;
    pairs.reserve(2 * kPlateColumns * kPlateRows);
    ForEachWell([&](int column, int row) {
        AddToPairDifference(pairs[plateMap.cell(column, row)].difference, values[column - 1][row - 1]);
    });
    for (auto& [code, pair] : pairs)
        pair.difference = std::fabs(pair.difference);
    return pairs;
}

} // namespace

double PairDifference(std::string_view code, const TextGrid& plateMap, const PlateValues& values)
{
    double r = kNoWellYet;
    ForEachWell([&](int column, int row) {
        if (plateMap.cell(column, row) == code)
            AddToPairDifference(r, values[column - 1][row - 1]);
    });
    return std::fabs(r);
}

void CalcKit05(KitContext& kit)
{
    // Read first, so a density that is not a number leaves the kept values alone.
    const PlateValues densities = ReadPlate(kit, HasControlLetterSRC);
    kit.calculation.plateValues = densities;
    PlateValues& values = kit.calculation.plateValues;
    const TextGrid& map = kit.layout.plateMap;

    const FirstTwo cPlus = FirstTwoValues(map, values, "C+");
    const FirstTwo cPlusBang = FirstTwoValues(map, values, "C+!");
    const double cMinus = ControlValue(map, values, "C-");
    const double cMinusBang = ControlValue(map, values, "C-!");
    const double dPos = Store(((Ext(cPlus.first) - cPlusBang.first) + (Ext(cPlus.second) - cPlusBang.second)) / 2.0L);
    const double negMean = Store((Ext(cMinus) + cMinusBang) / 2.0L);
    const double dNeg = Store(Ext(cMinus) - cMinusBang);

    StartChecks(kit, {s0, s1, s4});

    const bool serum = kit.layout.material == kMaterialSerum;
    if (dPos < 0.5) {
        kit.setColor(s0, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента (d(C+)+d(C+))/2", "<0.5."));
    }
    if (Ext(dNeg) > (serum ? 0.2L : 0.1L)) {
        kit.setColor(s1, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента d(C-) = (C-) - (C-!).",
                                 serum ? "d(C-)>0.2." : "d(C-)>0.1."));
    }
    if (serum ? Ext(negMean) > 0.3L : negMean > 0.25) {
        kit.setColor(s4, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента ((C-) + (C-!))/2", serum ? ">0.3." : ">0.25."));
    }

    kit.setLabel(s0, "(d(C+)+d(C+))/2 = ", dPos);
    kit.setLabel(s1, "d(C-) = (C-)-(C-!) = ", dNeg);
    kit.setLabel(s2, "");
    kit.setLabel(s3, "");
    kit.setLabel(s4, "((C-) + (C-!))/2 = ", negMean);
    kit.setLabel(s5, "");
    kit.label(s2).visible = false;
    kit.label(s3).visible = false;

    // Both wells of a pair carry the same label, so each pair is visited (and logged) twice;
    // its verdict is worked out once.
    auto pairs = PairsOf(map, values);
    kit.run.log.reserve(kPlateColumns * kPlateRows);
    ClassifySamples(kit, HasControlLetterSRC, true, values, [&](int, int, const std::string& code, double) {
        Pair& pair = pairs.at(code);
        if (!pair.decided) {
            const double d = pair.difference;
            double coefficient = d;
            pair.negative = true;
            if (Ext(d) >= 0.2L) {
                CheckDivisor(negMean, "d/(((C-) + (C-!))/2)");
                const double q = Store(Ext(d) / negMean);
                coefficient = q;
                pair.negative = !(q > 2);
            }
            pair.logLine = code + " = " + kit.number(coefficient);
            pair.decided = true;
        }
        kit.run.log.push_back(pair.logLine);
        return pair.negative ? WellClass::Negative : WellClass::Positive;
    });

    WriteResultGrid(kit, values, densities);
}

} // namespace quvo::calc
