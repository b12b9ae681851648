#!/usr/bin/env bash
# The Windows desktop program under Wine, from the Linux test suite:
#   wine_desktop_tests.sh install|gui DESKTOP_BUILD LINUX_BIN SOURCE_DIR WORK_DIR
# install: the installer, silently, into a fresh prefix (files, shortcut, .qdn association,
#   uninstaller that leaves the archive); then the program as installed opens a project from
#   a folder and file with Cyrillic names, calculates, records and writes the report, the CSV,
#   the PDF and the project, and those are compared with the Linux program's: byte for byte,
#   the PDF through pdftotext, the archive through `quvo-cli runs` (the times taken out); and
#   the installed quvo.exe, started through the association, shows the project it was given.
# gui: the window tests, the same sources as on Linux built for Windows, on Windows' own
#   platform (Wine's X11 driver on Xvfb), from a folder laid out as the installed one, then
#   the fixed-size windows again at 144 dpi (150 %). QUVO_WINE_GUI_ONLY="a_test b_test" runs
#   only those programs.
# Exit 77 (skipped) with the reason when Wine or the Windows desktop build is missing. Every
# Wine run has a time limit; the step prints how long it took.
set -uo pipefail
mode=$1 desktop=$(realpath -m "$2") linux_bin=$(realpath -m "$3") source_dir=$(realpath -m "$4") work=$(realpath -m "$5")
started=$SECONDS
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
command -v wine >/dev/null || skip "wine is not installed (apt-get install wine64)"
setup=$(ls "$desktop"/quvo-setup-*.exe 2>/dev/null | head -n 1)
[ -n "$setup" ] || skip "no Windows desktop build in $desktop (./dev windows)"

command -v Xvfb >/dev/null || skip "Xvfb is not installed (apt-get install xvfb)"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (apt-get install x11-utils)"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
. "$here/wine_desktop_prefix.sh"
installed="$WINEPREFIX/drive_c/Program Files/Quvo"
data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Quvo"

case "$mode" in
install)
    wine_run "$setup" /S || fail "the installer failed"
    for file in quvo.exe quvo-cli.exe quvo-cli-draw.exe Qt6Core.dll qt.conf platforms/qwindows.dll \
                fonts/DejaVuSans.ttf translations/qtbase_ru.qm licenses/LICENSE.txt uninstall.exe; do
        [ -e "$installed/$file" ] || fail "not installed: $file"
    done
    [ -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quvo.lnk" ] || fail "no Start-menu shortcut"
    wine_run reg query 'HKLM\Software\Classes\Quvo.Project\shell\open\command' 2>/dev/null | grep -q 'quvo.exe" "%1"' \
        || fail ".qdn does not open with Quvo"

    # The program as installed, beside its DLLs, plugins and fonts, and the same on Linux.
    cp "$desktop/bin/installed_program_test.exe" "$desktop/bin/Qt6Test.dll" "$installed/"
    mkdir -p windows linux
    QUVO_SMOKE_OUT=$(winepath -w windows) wine_run "$installed/installed_program_test.exe" -o windows.log,txt \
        >/dev/null 2>&1 || { cat windows.log; fail "the installed program"; }
    QUVO_SMOKE_OUT=$PWD/linux QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        timeout 180 "$linux_bin/installed_program_test" >linux.log 2>&1 || { cat linux.log; fail "the Linux program"; }
    rm -f "$installed/installed_program_test.exe" "$installed/Qt6Test.dll"

    differing=()
    same() { cmp -s "$1" "$2" || { differing+=("$3"); diff <(od -c "$1") <(od -c "$2") | head -n 6; }; }
    same linux/*.txt windows/*.txt "report"
    same "linux/проба №1.csv" "windows/проба №1.csv" "CSV"
    same "linux/проба №1 сохранена.qdn" "windows/проба №1 сохранена.qdn" "saved project"
    # The protocol's words in their order: not its dates (each system writes them its own
    # way), its archive stamp or the spaces between the words (font metrics differ a little).
    pdf_text() {
        pdftotext "$1" - | grep -v -E '^[0-9]{1,2}[./-][0-9]{1,2}[./-][0-9]{2,4}' \
            | sed -E 's/SHA-256 .*//; s/[[:space:]]+/ /g' | grep -v -E '^ ?$'
    }
    cmp -s <(pdf_text "linux/проба №1.pdf") <(pdf_text "windows/проба №1.pdf") || {
        differing+=("PDF text")
        diff <(pdf_text "linux/проба №1.pdf") <(pdf_text "windows/проба №1.pdf") | head -n 10
    }
    # The archive each wrote, read by the Linux quvo-cli: the same run, at its own time.
    runs() { "$linux_bin/quvo-cli" runs --archive="$1" | sed -E 's/"at":"[^"]*"/"at":""/g'; }
    cmp -s <(runs "linux/Архив/archive.sqlite") <(runs "windows/Архив/archive.sqlite") || {
        differing+=("archive")
        diff <(runs "linux/Архив/archive.sqlite") <(runs "windows/Архив/archive.sqlite")
    }
    "$linux_bin/quvo-cli" verify-archive --archive="windows/Архив/archive.sqlite" >/dev/null || differing+=("archive chain")
    grep -q '"file":"проба №1.qdn"' <(runs "windows/Архив/archive.sqlite") || differing+=("archived file name")

    # The installed quvo.exe itself, as a double click on a project starts it: the .qdn
    # association opens a kit 04 project from a Cyrillic folder, and the program's window
    # (Wine names its X window after it) shows that kit.
    mkdir -p "Проекты лаборатории"
    cp "$source_dir/tests/data/project_kit04_comma.qdn" "Проекты лаборатории/проба №2.qdn"
    QUVO_ARCHIVE=$(winepath -w started-archive.sqlite) \
        wine_run start "$(winepath -w "Проекты лаборатории/проба №2.qdn")" >/dev/null 2>&1
    title=
    for _ in $(seq 120); do
        title=$(xwininfo -root -tree | grep -o '"Проект \[[^"]*\]": ("quvo.exe"' | head -n 1)
        [ -n "$title" ] && break
        sleep 0.5
    done
    wineserver -k 2>/dev/null
    [[ "$title" == '"Проект [04 - '* ]] || fail "quvo.exe did not show the project it was given (window: ${title:-none})"
    echo "quvo.exe opened the project: ${title%%:*}"

    # The uninstaller, as the system's list of programs calls it (QuietUninstallString), takes
    # the program and leaves the lab's archive and settings.
    mkdir -p "$data" && echo keep >"$data/archive.sqlite"
    wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quvo' /v QuietUninstallString \
        2>/dev/null | grep -q 'uninstall.exe" /AllUsers /S' || fail "no quiet uninstall entry"
    # Wine's first start of the uninstaller in a prefix returns at once having done nothing
    # (seen every time here); the next one removes the program.
    for _ in 1 2 3; do
        [ -e "$installed/uninstall.exe" ] || break
        LANG=C DISPLAY= wine_run "$installed/uninstall.exe" /AllUsers /S _?="$(winepath -w "$installed")" >/dev/null 2>&1
    done
    [ ! -e "$installed/quvo.exe" ] || fail "the uninstaller left quvo.exe"
    [ -e "$data/archive.sqlite" ] || fail "the uninstaller took the archive"
    ((${#differing[@]} == 0)) || fail "Windows and Linux differ: ${differing[*]}"
    echo "installed, run, compared with Linux and uninstalled in $((SECONDS - started)) s"
    ;;

gui)
    # The window tests beside the installed program's DLLs and plugins.
    folder=$work/bin
    mkdir -p "$folder"
    cp -r "$desktop/Quvo/." "$folder/"
    cp "$desktop"/bin/*_test.exe "$desktop/bin/Qt6Test.dll" "$folder/"
    failed=()
    for test in "$folder"/*_test.exe; do
        name=$(basename "$test" .exe)
        [ -z "${QUVO_WINE_GUI_ONLY:-}" ] || [[ " $QUVO_WINE_GUI_ONLY " == *" $name "* ]] || continue
        one=$SECONDS
        wine_run "$test" -o "$name.log,txt" >/dev/null 2>&1 || failed+=("$name")
        grep -E '^Totals' "$name.log" | sed "s|^|$name: |;s|\$| ($((SECONDS - one)) s)|"
    done
    # At 150 %: Windows' 144 dpi, as a lab PC's display settings give it.
    if [ -z "${QUVO_WINE_GUI_ONLY:-}" ] || [[ " $QUVO_WINE_GUI_ONLY " == *" scaled_windows_test "* ]]; then
        cat >dpi.reg <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000090

[HKEY_CURRENT_CONFIG\Software\Fonts]
"LogPixels"=dword:00000090
REG
        wine_run regedit /S "$(winepath -w dpi.reg 2>/dev/null)" >/dev/null 2>&1
        wineserver -k 2>/dev/null # the display's settings are read when Wine starts
        name=scaled_windows_test_150
        QUVO_EXPECT_SCALE=1.5 wine_run "$folder/scaled_windows_test.exe" -o "$name.log,txt" >/dev/null 2>&1 \
            || failed+=("$name")
        grep -E '^Totals' "$name.log" | sed "s|^|$name: |"
    fi
    for name in "${failed[@]}"; do
        grep -E '^(FAIL|QFATAL)|Loc:' "$name.log" | head -n 20
    done
    ((${#failed[@]} == 0)) || fail "${failed[*]}"
    echo "window tests under Wine: $((SECONDS - started)) s"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
