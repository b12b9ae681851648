// Kits 06, 01 and 02.
#include "core/calc/kit_routines_shared.h"

#include "core/text/conversion.h"
#include "core/text/utf8.h"

namespace quvo::calc {

void CalcKit06(KitContext& kit)
{
    const PlateValues densities = ReadDensities(kit.ras.densities, kit.decimalSeparator);
    const TextGrid& map = kit.layout.plateMap;
    const double cPlus = ControlValue(map, densities, "C+");
    const double cPlusPlus = ControlValue(map, densities, "C++");
    const double cMinus = ControlValue(map, densities, "C-");
    const double cMinusMinus = ControlValue(map, densities, "C--");

    kit.setLabel(s0, "C+  = ", cPlus);
    kit.setLabel(s1, "C++ = ", cPlusPlus);
    kit.setLabel(s2, "C-  = ", cMinus);
    kit.setLabel(s3, "C-- = ", cMinusMinus);
    kit.label(s3).visible = true;

    const double posMean = Store((Ext(cPlus) + cPlusPlus) / 2.0L);
    const double negMean = Store((Ext(cMinus) + cMinusMinus) / 2.0L);
    CheckDivisor(negMean, "С+ ср/С- ср");
    const double meanRatio = Store(Ext(posMean) / negMean);
    kit.setLabel(s4, "C+ ср = ", posMean);

    std::string error;
    if (Ext(posMean) < 0.6L) {
        kit.setColor(s4, LabelColor::Red);
        error = "Среднее значение С+ ниже 0,6.";
    } else {
        kit.setColor(s4, LabelColor::Green);
    }

    kit.setLabel(s5, "С+ ср/С- ср = ", meanRatio);
    if (meanRatio >= 3) {
        kit.setColor(s5, LabelColor::Green);
    } else {
        kit.setColor(s5, LabelColor::Red);
        error += "\n\rОтношение между средними величинами С+ и С- меньше 3.";
    }

    kit.setLabel(ot1, "");
    kit.setLabel(ot2, "");
    if (!error.empty())
        kit.message("ОШИБКА.\n\r" + error + "\n\rРезультат не действителен.");

    // The result cells keep the density texts as typed.
    TextGrid& results = kit.ras.results;
    ForEachWell([&](int column, int row) {
        const std::string& code = kit.code(column, row);
        const std::string& text = kit.ras.densities.cell(column, row);
        if (code == "C+" || code == "C++" || code == "C-" || code == "C--") {
            results.setCell(column, row, text);
        } else if (text.empty()) {
            results.setCell(column, row, "0");
        } else {
            // A lone character was read as 0 above; here it counts with its value.
            const double v = Utf8Length(text) < 2 ? StrToFloat(text, kit.decimalSeparator)
                                                  : densities[column - 1][row - 1];
            CheckDivisor(Store(Ext(posMean) - negMean), "(D - С- ср)/(С+ ср - С- ср)");
            const double k = Store((Ext(v) - negMean) / (Ext(posMean) - negMean));
            results.setCell(column, row, Ext(k) < 0.3L ? text + " " : text);
        }
    });
}

void CalcKit01(KitContext& kit)
{
    const PlateValues densities = ReadDensities(kit.ras.densities, kit.decimalSeparator);
    PlateValues values = densities;
    const TextGrid& map = kit.layout.plateMap;
    const double sPlus = ControlValue(map, values, "S+");
    const double sPlusBang = ControlValue(map, values, "S+!");
    const double rPlus = ControlValue(map, values, "R+");
    const double rPlusBang = ControlValue(map, values, "R+!");
    const double cMinus = ControlValue(map, values, "C-");
    const double cMinusBang = ControlValue(map, values, "C-!");

    kit.setLabel(s0, "S+  = ", sPlus);
    kit.setLabel(s1, "S+! = ", sPlusBang);
    kit.setLabel(s2, "R+  = ", rPlus);
    kit.setLabel(s3, "R+! = ", rPlusBang);
    // The dispatch hides s3; the R+! figure is worth seeing, so kit 01 shows it again.
    kit.label(s3).visible = true;
    kit.setLabel(s4, "C-  = ", cMinus);
    kit.setLabel(s5, "C-! = ", cMinusBang);

    CheckDivisor(sPlus, "(C-)/(S+)");
    const double q1 = Store(Ext(cMinus) / sPlus);
    CheckDivisor(rPlusBang, "(C-!)/(R+!)");
    const double q2 = Store(Ext(cMinusBang) / rPlusBang);
    const double cut1 = Store(Ext(cMinus) / 1.5L);
    const double cut2 = Store(Ext(cMinusBang) / 1.5L);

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
    ForEachWell([&](int column, int row) {
        if (ContainsAnyOf(kit.code(column, row), "SRC"))
            return;
        const int position = vertical ? column : row;
        const double cut = position % 2 == 1 ? cut1 : cut2;
        double& v = values[column - 1][row - 1];
        if (v > cut)
            v = -v;
    });

    WriteResultGrid(values, densities, kit.ras.densities, kit.ras.results, kit.decimalSeparator);
}

void CalcKit02(KitContext& kit)
{
    const PlateValues densities = ReadDensities(kit.ras.densities, kit.decimalSeparator);
    PlateValues values = densities;
    const TextGrid& map = kit.layout.plateMap;
    const double cPlus = ControlValue(map, values, "C+");
    const double cMinus = ControlValue(map, values, "C-");

    kit.setColor(s0, LabelColor::Green);
    kit.setColor(s1, LabelColor::Green);
    kit.setLabel(dC0, "");
    kit.setLabel(dC1, "");

    if (Ext(cPlus) >= 0.3L) {
        kit.setColor(s0, LabelColor::Red);
        kit.message(CheckMessage("Не верное значение коэффициента (C+).", "(C+)>0.3."));
    }

    kit.setLabel(s0, "C+  = ", cPlus);
    kit.setLabel(s1, "C- = ", cMinus);
    for (LabelId id : {s2, s3, s4, s5})
        kit.setLabel(id, "-");

    CheckDivisor(cPlus, "(C-)/(C+)");
    const double q = Store(Ext(cMinus) / cPlus);
    if (q > 5) {
        kit.setColor(ot1, LabelColor::Green);
        kit.setLabel(ot1, "(C-)/(C+)   = ", q);
    } else {
        kit.setColor(ot1, LabelColor::Red);
        kit.setLabel(ot1, "(C-)/(C+) = ", q);
    }
    kit.setLabel(dC0, "");
    if (q <= 5)
        kit.message(CheckMessage("Не верное отношение коэффициентов.", "(C-)/(C+)<5."));

    ForEachWell([&](int column, int row) {
        double& v = values[column - 1][row - 1];
        if (ContainsAnyOf(kit.code(column, row), "SRC") || !(v > 0))
            return;
        // The positive control's density as a percentage of the well's.
        const double k = Store(Ext(cPlus) / v * 100.0L);
        if (k <= 14)
            v = -v;
        else if (k < 16)
            v = Store(Ext(v) + 10.0L);
    });

    WriteResultGrid(values, densities, kit.ras.densities, kit.ras.results, kit.decimalSeparator);
}

} // namespace quvo::calc
