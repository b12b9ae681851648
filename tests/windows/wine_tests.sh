#!/usr/bin/env bash
# The Windows build under Wine, run from the Linux test suite:
#   wine_tests.sh core|same-bytes|read WINDOWS_BIN LINUX_BIN SOURCE_DIR WORK_DIR
# Exit 77 (reported by ctest as skipped) when Wine cannot start or the Windows build is
# missing, always with the reason on the first line. Every Wine run has a time limit.
set -uo pipefail
mode=$1 windows_bin=$2 linux_bin=$3 source_dir=$4 work=$5

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

command -v wine >/dev/null || skip "wine is not installed (apt-get install wine64)"
[ -x "$windows_bin/quvo-cli.exe" ] || skip "no Windows build in $windows_bin (./dev windows)"

export WINEPREFIX=$(dirname "$windows_bin")/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_run() { timeout 120 wine "$@"; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 wine wineboot --init >/dev/null 2>&1 || skip "Wine cannot start (wineboot failed in $WINEPREFIX)"
fi

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

case "$mode" in
core)
    failed=()
    for test in "$windows_bin"/quvo_*_tests.exe; do
        wine_run "$test" --gtest_brief=1 >"$(basename "$test").log" 2>&1 || failed+=("$(basename "$test")")
        tail -n 2 "$(basename "$test").log" | sed "s|^|$(basename "$test"): |"
    done
    wine_run "$windows_bin/quvo_fuzz_project_file_replay.exe" "$source_dir/tests/data/fuzz-corpus" \
        "$source_dir/tests/data/project_kit04_comma.qdn" || failed+=(quvo_fuzz_project_file_replay.exe)
    wine_run "$windows_bin/quvo_fuzz_sample_import_replay.exe" "$source_dir/tests/data/samples" \
        || failed+=(quvo_fuzz_sample_import_replay.exe)
    for name in "${failed[@]}"; do
        [ -f "$name.log" ] && cat "$name.log"
    done
    ((${#failed[@]} == 0)) || fail "${failed[*]}"
    ;;

same-bytes)
    # The projects: the fixtures, each filled, and each with the sample lists imported;
    # every command with both separators, through a Cyrillic file name too.
    cp "$source_dir"/tests/data/*.qdn .
    for project in *.qdn; do
        "$linux_bin/quvo-cli" fill "$project" -o "filled-$project" >/dev/null 2>&1
    done
    for samples in "$source_dir"/tests/data/samples/*; do
        "$linux_bin/quvo-cli" import-samples project_kit04_comma.qdn "$samples" \
            -o "imported-$(basename "$samples").qdn" >/dev/null 2>&1
    done
    cp project_kit04_comma.qdn "проба №1.qdn"
    compared=0 differing=()
    compare() { # name, then the arguments after the separator option
        local name=$1 sep
        shift
        for sep in , .; do
            "$linux_bin/quvo-cli" --decimal-separator=$sep "$@" -o linux.out >linux.stdout 2>linux.stderr
            echo "exit $?" >>linux.stderr
            mv -f linux.out linux.file 2>/dev/null || rm -f linux.file
            wine_run "$windows_bin/quvo-cli.exe" --decimal-separator=$sep "$@" -o windows.out \
                >windows.stdout 2>windows.stderr
            echo "exit $?" >>windows.stderr
            mv -f windows.out windows.file 2>/dev/null || rm -f windows.file
            compared=$((compared + 1))
            for part in stdout stderr file; do
                if ! cmp -s "linux.$part" "windows.$part" && [ -e "linux.$part" -o -e "windows.$part" ]; then
                    differing+=("$name $sep ($part)")
                    diff <(od -c "linux.$part" 2>&1) <(od -c "windows.$part" 2>&1) | head -n 6
                fi
            done
        done
    }
    for project in *.qdn; do
        compare "fill $project" fill "$project"
        compare "report $project" report "$project"
        compare "export $project" export "$project"
        # calc prints to standard output only.
        for sep in , .; do
            "$linux_bin/quvo-cli" --decimal-separator=$sep calc "$project" >linux.stdout 2>linux.stderr
            echo "exit $?" >>linux.stderr
            wine_run "$windows_bin/quvo-cli.exe" --decimal-separator=$sep calc "$project" >windows.stdout 2>windows.stderr
            echo "exit $?" >>windows.stderr
            compared=$((compared + 1))
            cmp -s linux.stdout windows.stdout && cmp -s linux.stderr windows.stderr \
                || differing+=("calc $project $sep")
        done
    done
    # What draws lives in quvo-cli-draw.exe, which only the desktop build has: one line
    # each, exit 2.
    for drawing in "report project_kit04_comma.qdn --format=pdf -o x.pdf" \
                   "qc --kit=4 --figure=s0 --format=svg --archive=none.sqlite -o x.svg"; do
        wine_run "$windows_bin/quvo-cli.exe" $drawing >/dev/null 2>missing.stderr
        status=$?
        [ "$status" = 2 ] && [ "$(wc -l <missing.stderr)" = 1 ] || differing+=("$drawing: exit $status")
    done
    echo "$compared runs of fill, report, export and calc compared on $(ls *.qdn | wc -l) projects"

    # The run archive: every project recorded at a fixed time into an archive in a folder
    # whose name Windows' ANSI code page may lack, by each program in a folder of its own
    # (the same relative names, so that the messages match too); then what each archive
    # answers, byte for byte.
    archive="--archive=Архив Лаборатории/archive.sqlite"
    mkdir -p linux windows
    cp *.qdn linux/
    cp *.qdn windows/
    archived=0
    same() { # name, then the arguments
        local name=$1
        shift
        (cd linux && "$linux_bin/quvo-cli" "$@" >../linux.stdout 2>../linux.stderr; echo "exit $?" >>../linux.stderr)
        (cd windows && wine_run "$windows_bin/quvo-cli.exe" "$@" >../windows.stdout 2>../windows.stderr
         echo "exit $?" >>../windows.stderr)
        archived=$((archived + 1))
        for part in stdout stderr; do
            if ! cmp -s "linux.$part" "windows.$part"; then
                differing+=("$name ($part)")
                diff <(od -c "linux.$part") <(od -c "windows.$part") | head -n 6
            fi
        done
    }
    # The Cyrillic name first: a later project of the same content is the same run.
    minute=10
    for project in "проба №1.qdn" $(ls *.qdn | grep -v "^проба"); do
        same "record $project" record "$project" "$archive" --at=2026-03-01T10:$minute:00 --lot=L-1
        minute=$((minute + 1))
    done
    same "runs" runs "$archive"
    grep -q '"file":"проба №1.qdn"' windows.stdout || differing+=("runs: no run of проба №1.qdn")
    for sep in , .; do
        same "runs kit 4 $sep" --decimal-separator=$sep runs "$archive" --kit=4 --sample=проба
        same "qc json $sep" --decimal-separator=$sep qc --kit=4 --figure=s0 "$archive"
        same "qc csv $sep" --decimal-separator=$sep qc --kit=4 --figure=s0 --format=csv "$archive"
    done
    same "qc figures" qc --kit=4 --list-figures "$archive"
    same "verify-archive" verify-archive "$archive"
    [ -s windows.stdout ] && grep -q "^runs [1-9]" windows.stdout || differing+=("verify-archive: nothing archived")
    # An exclusion takes the time of the day: only the answers are compared.
    same "exclude" exclude 1 --reason="пузырь в A1" "$archive"
    same "include" include 1 --reason="пузырь не мешал" "$archive"
    same "no such run" exclude 99 --reason=x "$archive"
    echo "$archived archive commands compared on $(ls linux/*.qdn | wc -l) projects"
    ((${#differing[@]} == 0)) || fail "different bytes: ${differing[*]}"
    ;;

read)
    cp "$source_dir/tests/data/project_kit04_comma.qdn" project.qdn
    # The reference: the Linux program against the simulator, the reply in pieces.
    sim_options=(--fast --piece=15 --gap=16)
    mkdir -p ports
    "$linux_bin/quvo-reader-sim" "${sim_options[@]}" --link=ports/COM7 >linux-sim.out 2>linux-sim.err &
    sim=$!
    for _ in $(seq 50); do [ -e ports/COM7 ] && break; sleep 0.1; done
    QUVO_SERIAL_DIR=$PWD/ports timeout 60 "$linux_bin/quvo-cli" read project.qdn --port=7 --timeout=10 -o linux.qdn \
        || fail "the Linux reference read failed"
    kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null

    # The Windows program on COM7, which Wine's device folder maps to a new terminal.
    "$linux_bin/quvo-reader-sim" "${sim_options[@]}" --link=ports/WINE7 >wine-sim.out 2>wine-sim.err &
    sim=$!
    for _ in $(seq 50); do [ -e ports/WINE7 ] && break; sleep 0.1; done
    ln -sfn "$(readlink ports/WINE7)" "$WINEPREFIX/dosdevices/com7"
    wine_run "$windows_bin/quvo-cli.exe" read project.qdn --port=7 --timeout=5 -o windows.qdn \
        >windows.stdout 2>windows.stderr
    status=$?
    kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null
    rm -f "$WINEPREFIX/dosdevices/com7"

    # A port that does not exist fails with the port's name, as on Linux.
    wine_run "$windows_bin/quvo-cli.exe" read project.qdn --port=99 --timeout=1 -o none.qdn >/dev/null 2>open.stderr
    grep -q "Не удается открыть порт COM99" open.stderr || fail "no port: $(cat open.stderr)"

    if [ "$status" = 0 ] && cmp -s linux.qdn windows.qdn; then
        echo "the plate read under Wine matches the Linux read"
        exit 0
    fi
    cat windows.stderr
    fail "the plate read under Wine (exit $status) differs from the Linux read"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
