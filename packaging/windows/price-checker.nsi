; The price checker's Windows installer, built by packaging/windows/build-installer (makensis)
; from the folder scripts/windows-deploy lays out:
;
;   makensis -DVERSION=1.0 -DSOURCE_DIR=build/windows-deploy/PriceChecker \
;            -DOUT_FILE=build/PriceChecker-Setup-1.0.exe packaging/windows/price-checker.nsi
;
; Installs for all users under Program Files: the kiosk with the admin tool beside it, a Start
; menu entry, the start at sign-in, the machine-wide metrics file setting, an uninstaller and
; its entry in "Apps". The settings (the sign-in) live in each user's AppData and are never
; touched: a newer version installed over an older one keeps the device signed in.
;
; Options (also silent, /S):
;   /KIOSKUSER=NAME      start the kiosk at NAME's sign-in only (a scheduled task), instead of
;                        at every user's sign-in (the machine's Run key)
;   /METRICSFILE=PATH    where the kiosk writes its figures for Prometheus (default: the
;                        Windows exporter's textfile folder); an empty PATH writes none
;   /D=DIR               the installation folder (last, unquoted; NSIS's own option)

!ifndef VERSION | SOURCE_DIR | OUT_FILE
  !error "VERSION, SOURCE_DIR and OUT_FILE must be defined"
!endif
!ifndef VI_VERSION
  !define VI_VERSION "${VERSION}.0.0"
!endif

!define PRODUCT_NAME "Price checker"
!define PUBLISHER "Zelt"
; The company and product names of the programs' version resources: the settings folder is
; %APPDATA%\Zelt\PriceChecker, and the kiosk reads its machine-wide settings from this key.
!define MACHINE_KEY "Software\Zelt\PriceChecker"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PriceChecker"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define TASK_NAME "Price checker"
!define DEFAULT_METRICS_FILE "C:\Program Files\windows_exporter\textfile_inputs\price_checker.prom"

; A 64-bit installer for the 64-bit programs (it also runs where no 32-bit layer is installed,
; such as Windows Server Core or wine without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "${PRODUCT_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VI_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var kioskUser
Var metricsFile

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT_NAME} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/KIOSKUSER=" $kioskUser
  ${If} ${Errors}
    StrCpy $kioskUser ""
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/METRICSFILE=" $metricsFile
  ${If} ${Errors}
    ; An earlier installation's choice stays; a first one takes the default.
    ClearErrors
    ReadRegStr $metricsFile HKLM "${MACHINE_KEY}" "MetricsFile"
    ${If} ${Errors}
      StrCpy $metricsFile "${DEFAULT_METRICS_FILE}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Asks a running kiosk to close (WM_CLOSE, as its window's close button does: the settings
; finish their writes) and gives it time, so that its files can be replaced or removed.
!macro CloseKiosk
  nsExec::Exec '"$SYSDIR\taskkill.exe" /IM price-checker.exe'
  Pop $0
  ${If} $0 == 0
    Sleep 3000
  ${EndIf}
!macroend

Section "Install"
  !insertmacro CloseKiosk
  ; The files of an older version go first: a newer one may carry fewer.
  RMDir /r "$INSTDIR\qml"
  RMDir /r "$INSTDIR\plugins"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\qt.conf"

  SetOutPath "$INSTDIR"
  File /r "${SOURCE_DIR}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\price-checker.exe" "" \
    "$INSTDIR\price-checker.exe" 0

  ; The start at sign-in: the kiosk user's alone (a scheduled task at their logon, started again
  ; by Task Scheduler's own settings when wanted), or every user's (the machine's Run key).
  DeleteRegValue HKLM "${RUN_KEY}" "PriceChecker"
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK_NAME}" /F'
  Pop $0
  ${If} $kioskUser != ""
    nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Create /F /TN "${TASK_NAME}" /SC ONLOGON /RU "$kioskUser" /IT /TR "\"$INSTDIR\price-checker.exe\" --fullscreen --hide-cursor"'
    Pop $0
    ${If} $0 != 0
      DetailPrint "The start at $kioskUser's sign-in could not be set up (schtasks: $0)"
      SetErrorLevel 3
    ${EndIf}
  ${Else}
    WriteRegStr HKLM "${RUN_KEY}" "PriceChecker" '"$INSTDIR\price-checker.exe" --fullscreen --hide-cursor'
  ${EndIf}

  ; The metrics file: the kiosk reads this value; its folder is made and the users (the kiosk
  ; runs as one) may create and replace files in it, as each write is a rename.
  ; A file left at an earlier choice would be read by the exporter for ever, unchanging.
  ClearErrors
  ReadRegStr $0 HKLM "${MACHINE_KEY}" "MetricsFile"
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
  ${AndIf} $0 != $metricsFile
    Delete "$0"
  ${EndIf}
  WriteRegStr HKLM "${MACHINE_KEY}" "MetricsFile" "$metricsFile"
  WriteRegStr HKLM "${MACHINE_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $metricsFile != ""
    ${GetParent} "$metricsFile" $1
    CreateDirectory "$1"
    nsExec::Exec '"$SYSDIR\icacls.exe" "$1" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
  ${EndIf}

  ; The entry in "Apps" / "Programs and Features".
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\price-checker.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !insertmacro CloseKiosk
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK_NAME}" /F'
  Pop $0
  DeleteRegValue HKLM "${RUN_KEY}" "PriceChecker"
  ReadRegStr $0 HKLM "${MACHINE_KEY}" "MetricsFile"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  DeleteRegKey HKLM "${MACHINE_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Zelt"
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

  RMDir /r "$INSTDIR\qml"
  RMDir /r "$INSTDIR\plugins"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\price-checker.exe"
  Delete "$INSTDIR\price-checker-admin.exe"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
