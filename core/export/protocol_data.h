#pragma once

#include "core/calc/calc_run.h"
#include "core/calc/well_result.h"
#include "core/export/used_wells.h"
#include "core/plate/plate.h"
#include "core/project/density_provenance.h"
#include "core/project/workspace.h"
#include "core/text/date_time_text.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quvo {

// One well of the plate picture.
struct ProtocolWell {
    std::string code;                        // the plate-map code; " - " for an empty well
    WellClass wellClass = WellClass::Empty;

    friend bool operator==(const ProtocolWell&, const ProtocolWell&) = default;
};

// Where the run was filed, when the archive keeps it.
struct ArchiveStamp {
    std::string runId;
    std::string hash;
    std::string at{}; // when the run was recorded, YYYY-MM-DDTHH:MM:SS; empty when not known

    friend bool operator==(const ArchiveStamp&, const ArchiveStamp&) = default;
};

// What the caller knows and the workspace does not.
struct ProtocolContext {
    std::string date;      // as the operator's locale writes it
    std::string fileName;  // the project file's name
    std::optional<ArchiveStamp> archive;
    DensityProvenance densities; // where the densities came from; as opened unless told
    // The lab's name and address, printed at the top of the page; nothing for an empty one.
    std::string labName{};
    std::string labAddress{};
    // When the calculation shown ran, as ProtocolTimeText writes it: for a run opened from
    // the archive its archived time. Nothing printed when empty.
    std::string calculatedAt{};
};

// Everything the printed protocol shows, already as texts: the drawing only draws.
struct ProtocolData {
    std::string labName;
    std::string labAddress;
    std::string title = "Протокол";
    std::string kitText;
    std::string operatorName;
    std::string date;
    std::string fileName;
    std::string densities; // the line under the file's: DensityProvenanceText
    std::string calculatedAt;
    // Index [column - 1][row - 1], as the plate's other grids.
    std::array<std::array<ProtocolWell, kPlateRows>, kPlateColumns> plate{};
    std::vector<std::string> labels;    // the result labels on show, in window order
    std::vector<std::string> messages;  // every message of the calculation, lines split by LF
    bool valid = true;
    std::string verdict;                // "Результат действителен" / "Результат не действителен"
    std::vector<UsedWell> wells; // resultWord as ProtocolResultWord gives it
    std::optional<std::string> archiveLine;

    friend bool operator==(const ProtocolData&, const ProtocolData&) = default;
};

inline constexpr std::string_view kVerdictValid = "Результат действителен";
inline constexpr std::string_view kVerdictInvalid = "Результат не действителен";

// The captions of the protocol, kept with the data so a printout and a file say the same.
inline constexpr std::string_view kProtocolKitCaption = "Наименование набора:";
inline constexpr std::string_view kProtocolOperatorCaption = "Исполнитель:";
inline constexpr std::string_view kProtocolDateCaption = "Дата:";
inline constexpr std::string_view kProtocolFileCaption = "Файл:";
inline constexpr std::string_view kProtocolCalculatedCaption = "Время расчета:";
inline constexpr std::string_view kProtocolPlateCaption = "Роспись плашки";
inline constexpr std::string_view kProtocolLabelsCaption = "Контроли";
inline constexpr std::string_view kProtocolMessagesCaption = "Сообщения расчета";
inline constexpr std::string_view kProtocolWellsCaption = "Лунки";
inline constexpr std::array<std::string_view, 5> kProtocolWellColumns{"Лунка", "Код", "Проба", "ОП", "Результат"};
inline constexpr std::string_view kProtocolSignatureCaption = "Подпись";

// The result column of the protocol's wells for a run without a verdict, and the line that
// stands in place of the picture's key.
inline constexpr std::string_view kProtocolNoVerdictWord = "не действителен";
inline constexpr std::string_view kProtocolNoClassesCaption = "Классы лунок не показаны: результат не действителен";

// The mark a well carries in the plate picture beside its colour, so that a print in black
// and white keeps the verdict: "+", "−" (U+2212), "?", "К" for a control, none for a well
// without data or outside the layout. A run that is not valid has no verdict to mark: its
// samples carry none, its controls still "К".
std::string_view ProtocolWellMark(WellClass wellClass, bool validRun);

// The result column of the wells' list: ResultWord, except that every sample of a run that
// is not valid says "не действителен".
std::string ProtocolResultWord(WellClass wellClass, bool validRun);

// A calculation's time on the protocol: the locale's short date and long time.
std::string ProtocolTimeText(const LocalDateTime& when, const DateTimeFormats& formats);

// A message box's text as protocol lines: its LF CR breaks become LF, lines trimmed of
// the blanks they began with.
std::string ProtocolMessageText(std::string_view message);

// The archive line: "Архив: запуск <id>, SHA-256 <hash>".
std::string ArchiveLine(const ArchiveStamp& stamp);

// The protocol for a workspace after "Расчет" ran as `run` says. Call it only when
// ExportRefusal(run) has nothing to say.
ProtocolData MakeProtocolData(const Workspace& workspace, const CalcRun& run, const ProtocolContext& context);

} // namespace quvo
