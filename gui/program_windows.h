#pragma once

class TForm1;
class TProp;
class TRosp;
class TRas;
class TForm5;
class TForm7;
class TOption;
class TForm9;

namespace quvo::gui {

// The program's windows. Each is created once at start-up, in this order, and lives until
// exit; the windows reach one another through these references.
struct ProgramWindows {
    TForm1* Form1 = nullptr;
    TProp* Prop = nullptr;
    TRosp* Rosp = nullptr;
    TRas* Ras = nullptr;
    TForm5* Form5 = nullptr;
    TForm7* Form7 = nullptr;
    TOption* Option = nullptr;
    TForm9* Form9 = nullptr;
};

ProgramWindows& Windows();

} // namespace quvo::gui
