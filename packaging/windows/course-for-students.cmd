@echo off
rem Writes the course of this folder into the folder that the students' computers read (on a USB
rem stick or a share): the folder dropped onto this file, or the one typed at its prompt when it is
rem started alone. Then checks that folder as the test will find it; the window stays open.
setlocal
set "target=%~1"
if not defined target set /p "target=Folder for the students' computers: "
if not defined target goto end
set "target=%target:"=%"
rem A drive root (E:\) would end its quoted argument with a backslash that escapes the quote.
if "%target:~-1%"=="\" set "target=%target%."
cd /d "%~dp0"
testencode.exe --from=auto "--to=%target%"
echo.
testsetup.exe --check "%target%"
:end
echo.
pause
