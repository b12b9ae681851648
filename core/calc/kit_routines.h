#pragma once

#include <string_view>

namespace quvo::calc {

struct KitContext;

// The kit routines of "Расчет", one per kit (the kit table in core/kits/kit.h names them).
// Each throws ConversionError or ZeroDivisorError where it ends early; labels, cells and
// messages written before that stay.
void CalcKit01(KitContext& kit);
void CalcKit02(KitContext& kit);
void CalcKit03(KitContext& kit);
void CalcKit04(KitContext& kit);
void CalcKit05(KitContext& kit);
void CalcKit06(KitContext& kit);

} // namespace quvo::calc
