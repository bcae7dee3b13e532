@echo off
rem Stand-in for the product's driver batch files (installed as piddrv.bat and
rem archdrv.bat). It records each argument it was given on a line of its own in
rem <name>.args beside it. While <name>.hold exists it waits, so that a test can
rem see whether its caller waits for it; at the end it writes <name>.done.
rem When the mount library's test log is set, it notes there that it ran, so
rem that a test sees whether its caller released its mounts first. When
rem cmdlinerec.exe stands beside it, that records the raw command line the
rem arguments reach a program with (<name>.cmdline).
setlocal
if exist "%~dp0cmdlinerec.exe" "%~dp0cmdlinerec.exe" %~n0 %*
if defined QARNMOUNT_LOG >> "%QARNMOUNT_LOG%" echo driver %~nx0
set "out=%~dpn0.args"
type nul > "%out%.part"
:next
if "%~1"=="" goto recorded
>> "%out%.part" echo %~1
shift
goto next
:recorded
move /y "%out%.part" "%out%" > nul
if exist "%~dpn0.hold" "%~dp0waitfile.exe" gone "%~dpn0.hold"
echo done> "%~dpn0.done"
