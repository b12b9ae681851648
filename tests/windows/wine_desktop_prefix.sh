# Sourced by the desktop's Wine tests, in their work folder: a virtual display of the test's
# own (Xvfb), through which Wine's X11 driver draws Windows' windows, and a Wine prefix made
# afresh in ./prefix, so that nothing of an earlier install can make a test pass. Defines
# wine_run (a Wine command under a time limit: $limit seconds, 180 unless set); calls skip
# when Xvfb or Wine cannot start. Wine and Xvfb end with the test.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || skip "Xvfb did not start"
export DISPLAY=:$(cat display)
export WINEPREFIX=$PWD/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
wine_run() { timeout "${limit:-180}" wine "$@"; }
limit=300 wine_run wineboot --init >/dev/null 2>&1 || skip "Wine cannot start (wineboot failed in $WINEPREFIX)"
# Wine draws "MS Shell Dlg", Tahoma and Arial with a serif face; the lab's Windows has them.
# With no window manager on the display, Wine's own windows (Managed=N) hide at once: a
# managed one waits two seconds for a manager's answer every time it is hidden.
cat >display.reg <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"
"Tahoma"="DejaVu Sans"
"Arial"="DejaVu Sans"
"Segoe UI"="DejaVu Sans"
REG
wine_run regedit /S "$(winepath -w display.reg 2>/dev/null)" >/dev/null 2>&1
