@echo off
rem Stand-in for the product's indexme command: cmdrecord (beside it) records the
rem command tail, the words, the current directory and the console of each run,
rem and waits while indexme.hold exists beside it.
"%~dp0cmdrecord.exe" %~n0 %*
