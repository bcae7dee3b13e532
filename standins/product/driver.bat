@echo off
rem Stand-in for the product's driver batch files (installed as piddrv.bat and
rem archdrv.bat). It records each argument it was given on a line of its own in
rem <name>.args beside it. While <name>.hold exists it waits, so that a test can
rem see whether its caller waits for it; at the end it writes <name>.done.
setlocal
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
