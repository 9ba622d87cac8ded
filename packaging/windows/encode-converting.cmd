@echo off
rem Encodes every N.txt of this folder into N.tst, converting a file saved in another character
rem set (UTF-8, Windows-1251, KOI8-R) to code page 866 first; the window stays open.
cd /d "%~dp0"
testencode.exe --from=auto
echo.
pause
