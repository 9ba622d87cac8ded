@echo off
rem Checks whether the course in this folder is ready for the test; the window stays open.
cd /d "%~dp0"
testsetup.exe --check
echo.
pause
