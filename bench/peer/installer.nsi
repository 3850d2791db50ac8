; The installer a user would pick instead: a classic one made with NSIS and its Modern UI, a
; welcome page with its picture, an install page and a finish page. Built by
; bench/windows-bench.sh with makensis; only its first window is measured.
Unicode true
Target amd64-unicode ; Wine here runs 64-bit programs only (no wine32)
!include "MUI2.nsh"

Name "Zelvane 2.0"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Zelvane2.0"
RequestExecutionLevel user
SetCompressor /SOLID lzma

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Zelvane"
    SetOutPath "$INSTDIR"
    File "${PAYLOAD}"
SectionEnd
