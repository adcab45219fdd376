; The price checker's Windows installer, built by packaging/windows/build-installer (makensis)
; from the folder scripts/windows-deploy lays out:
;
;   packaging/windows/build-installer FOLDER VERSION OUT_FILE [DEFINES.nsh]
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
;
; Exit codes: 0 done; 1 cancelled; 2 aborted; 3 the kiosk user's start at sign-in could not be
; set up (the rest is installed); 4 a file of the installed version could not be replaced (in
; use): nothing was changed; 5 a file could not be written: the installed version was put back
; as it was; 6 the metrics file's folder was refused (the rest is installed); 7 another
; installer or uninstaller of the price checker is running. Every step is logged in
; %TEMP%\PriceChecker-Setup.log (C:\Windows\Temp for a deployment tool running as SYSTEM).

!ifndef VERSION | SOURCE_DIR | OUT_FILE | FILE_LIST | DEFINES
  !error "VERSION, SOURCE_DIR, OUT_FILE, FILE_LIST and DEFINES must be defined"
!endif
; MACHINE_KEY, DEFAULT_METRICS_FILE, KIOSK_STOP_EVENT, PUBLISHER, COPYRIGHT: from the build
; (cmake/packaging.cmake), which the kiosk itself and the roll-out take them from too.
!include "${DEFINES}"
!ifndef VI_VERSION
  !define VI_VERSION "${VERSION}.0.0"
!endif

!define PRODUCT_NAME "Price checker"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PriceChecker"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define TASK_NAME "Price checker"
; What this installer put into the installation folder, one path a line: the uninstaller and
; the next upgrade remove these and nothing else.
!define LIST_NAME "installed-files.txt"
!define ROLLBACK_DIR "~rollback"
!define SETUP_MUTEX "Global\ZeltPriceCheckerSetup"
!define KIOSK_ARGUMENTS "--fullscreen --hide-cursor"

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
; A file that cannot be written is never skipped in silence.
AllowSkipFiles off

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VI_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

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
Var kioskWasRunning
Var oldList
Var newList
Var failed

; --- The log ----------------------------------------------------------------------------------
; Silent installs show nothing: each step and each failure also goes to the log file.
!macro LogLine un
Function ${un}LogLine
  Exch $R9
  Push $R8
  DetailPrint "$R9"
  ClearErrors
  FileOpen $R8 "$TEMP\PriceChecker-Setup.log" a
  ${IfNot} ${Errors}
    FileSeek $R8 0 END
    FileWriteUTF16LE $R8 "$R9$\r$\n"
    FileClose $R8
  ${EndIf}
  Pop $R8
  Pop $R9
FunctionEnd
!macroend
!insertmacro LogLine ""
!insertmacro LogLine "un."
!define Log "!insertmacro Log"
!macro Log text
  Push "${text}"
  !ifdef __UNINSTALL__
    Call un.LogLine
  !else
    Call LogLine
  !endif
!macroend

; --- One installer at a time ------------------------------------------------------------------
; A second installer or uninstaller would move the same files at the same time. The mutex is
; held until the process ends.
!macro TakeSetupMutex
  System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${SETUP_MUTEX}") p .r1 ?e'
  Pop $0
  ${If} $0 == 183
    ${Log} "Another installer or uninstaller of ${PRODUCT_NAME} is running; nothing done"
    SetErrorLevel 7
    Quit
  ${EndIf}
!macroend

; --- Closing the kiosk ------------------------------------------------------------------------
; A program that is running cannot have its file opened for writing; true when none runs
; $R0's file (or it does not exist).
!macro FileIsFree un
Function ${un}FileIsFree
  Exch $R0
  Push $R1
  ${If} ${FileExists} "$R0"
    ClearErrors
    FileOpen $R1 "$R0" a
    ${If} ${Errors}
      StrCpy $R0 0
    ${Else}
      FileClose $R1
      StrCpy $R0 1
    ${EndIf}
  ${Else}
    StrCpy $R0 1
  ${EndIf}
  Pop $R1
  Exch $R0
FunctionEnd
!macroend
!insertmacro FileIsFree ""
!insertmacro FileIsFree "un."

; Asks every running kiosk to close through its stop event, which reaches it in any session (a
; deployment tool runs the installer as SYSTEM in session 0, where WM_CLOSE cannot reach the
; user's window); it then takes its closing steps. A kiosk of a version without the event, or
; one that does not end in time, is asked with WM_CLOSE and then ended. Sets $kioskWasRunning.
!macro CloseKiosk un
Function ${un}CloseKiosk
  StrCpy $kioskWasRunning 0
  Push "$INSTDIR\price-checker.exe"
  Call ${un}FileIsFree
  Pop $0
  ${If} $0 == 1
    Return
  ${EndIf}
  StrCpy $kioskWasRunning 1
  ; EVENT_MODIFY_STATE
  System::Call 'kernel32::OpenEventW(i 2, i 0, w "${KIOSK_STOP_EVENT}") p .r3 ?e'
  Pop $4
  ${If} $3 != 0
    System::Call 'kernel32::SetEvent(p r3)'
    ${Log} "Asked the running kiosk to close"
  ${Else}
    ${Log} "The running kiosk has no stop event (error $4); asking it with WM_CLOSE"
    nsExec::Exec '"$SYSDIR\taskkill.exe" /IM price-checker.exe'
    Pop $0
  ${EndIf}
  ; Up to 20 s: the closing steps take a second or two.
  StrCpy $2 0
  ${Do}
    Push "$INSTDIR\price-checker.exe"
    Call ${un}FileIsFree
    Pop $0
    ${IfThen} $0 == 1 ${|} ${ExitDo} ${|}
    IntOp $2 $2 + 1
    ${If} $2 > 40
      ${Log} "The kiosk did not close in 20 s; ending it"
      nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM price-checker.exe'
      Pop $0
      Sleep 2000
      ${ExitDo}
    ${EndIf}
    Sleep 500
  ${Loop}
  ; Only now: a kiosk started later must not meet a stop request meant for the old one.
  ${If} $3 != 0
    System::Call 'kernel32::ResetEvent(p r3)'
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CloseKiosk ""
!insertmacro CloseKiosk "un."

; --- Walking a file list ----------------------------------------------------------------------
; ForEachListed LIST FUNCTION: calls FUNCTION with each path of LIST (relative to $INSTDIR,
; one a line) in $R7; FUNCTION sets $failed to stop the walk early, with a log line.
!macro ForEachListed un
Function ${un}ForEachListed
  Exch $R6 ; the function's address
  Exch
  Exch $R5 ; the list
  Push $R4
  Push $R7
  Push $R3
  ClearErrors
  FileOpen $R4 "$R5" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileReadUTF16LE $R4 $R7
      ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
      ; The line without its CR LF.
      ${Do}
        StrCpy $R3 $R7 1 -1
        ${If} $R3 == "$\r"
        ${OrIf} $R3 == "$\n"
          StrCpy $R7 $R7 -1
        ${Else}
          ${ExitDo}
        ${EndIf}
      ${Loop}
      ${If} $R7 != ""
        Call $R6
        ${IfThen} $failed != "" ${|} ${ExitDo} ${|}
      ${EndIf}
    ${Loop}
    FileClose $R4
  ${EndIf}
  Pop $R3
  Pop $R7
  Pop $R4
  Pop $R5
  Pop $R6
FunctionEnd
!macroend
!insertmacro ForEachListed ""
!insertmacro ForEachListed "un."

!macro EachListed un list function
  Push "${list}"
  GetFunctionAddress $0 ${un}${function}
  Push $0
  Call ${un}ForEachListed
!macroend

; Each file of the installed version that the new one replaces or drops must be free: one in
; use (the admin tool running, a support script holding a DLL) fails the install before
; anything has changed.
Function CheckFree
  ${If} ${FileExists} "$INSTDIR\$R7"
    Push "$INSTDIR\$R7"
    Call FileIsFree
    Pop $0
    ${If} $0 != 1
      ${Log} "Cannot replace $INSTDIR\$R7: it is in use"
      StrCpy $failed 4
    ${EndIf}
  ${EndIf}
FunctionEnd

; Moves a file of the installed version aside, so that a failed install can put it back.
Function MoveAside
  ${If} ${FileExists} "$INSTDIR\$R7"
  ${AndIfNot} ${FileExists} "$INSTDIR\${ROLLBACK_DIR}\$R7"
    ${GetParent} "$INSTDIR\${ROLLBACK_DIR}\$R7" $0
    CreateDirectory "$0"
    ClearErrors
    Rename "$INSTDIR\$R7" "$INSTDIR\${ROLLBACK_DIR}\$R7"
    ${If} ${Errors}
      ${Log} "Cannot move $INSTDIR\$R7 aside"
      StrCpy $failed 4
    ${EndIf}
  ${EndIf}
FunctionEnd

; Undoes a failed install: the old file comes back in place of the new one.
Function PutBack
  ${If} ${FileExists} "$INSTDIR\${ROLLBACK_DIR}\$R7"
    Delete "$INSTDIR\$R7"
    ClearErrors
    Rename "$INSTDIR\${ROLLBACK_DIR}\$R7" "$INSTDIR\$R7"
    ${If} ${Errors}
      ${Log} "Cannot put $INSTDIR\$R7 back (it is in $INSTDIR\${ROLLBACK_DIR})"
    ${EndIf}
  ${EndIf}
FunctionEnd

; A file of the new version that the installed one did not have goes; run before PutBack.
Function DropNew
  ${IfNot} ${FileExists} "$INSTDIR\${ROLLBACK_DIR}\$R7"
    Delete "$INSTDIR\$R7"
  ${EndIf}
FunctionEnd

Function un.RemoveListed
  ClearErrors
  Delete "$INSTDIR\$R7"
  ${If} ${Errors}
    ${Log} "Cannot remove $INSTDIR\$R7"
    StrCpy $failed 5
  ${EndIf}
FunctionEnd

; Removes the folders of a listed file that are left empty, up to the installation folder.
!macro RemoveEmptyFolders un
Function ${un}RemoveEmptyFolders
  Push $0
  StrCpy $0 "$INSTDIR\$R7"
  ${Do}
    ${GetParent} "$0" $0
    ${IfThen} $0 == "$INSTDIR" ${|} ${ExitDo} ${|}
    ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    RMDir "$0"
  ${Loop}
  Pop $0
FunctionEnd
!macroend
!insertmacro RemoveEmptyFolders ""
!insertmacro RemoveEmptyFolders "un."

; --- The metrics file's folder ----------------------------------------------------------------
; The users (the kiosk runs as one) may create files in the folder and replace the ones they
; made (each write is a rename), and nothing more: no right on the files of others (the
; exporter's own) and none on a parent. A place where even that would let a user change
; what others run or read (a drive's root, Windows, Program Files itself, the installation
; folder) is refused. The grant is recorded and taken back by the uninstaller.
Function GrantMetricsFolder
  ${GetParent} "$metricsFile" $1
  ${GetRoot} "$metricsFile" $2
  StrCpy $3 "$INSTDIR\"
  StrLen $4 $3
  StrCpy $5 "$1\" $4
  ${If} $1 == ""
  ${OrIf} $1 == $2
  ${OrIf} $1 == "$2\"
  ${OrIf} $5 == $3
  ${OrIf} $1 == "$INSTDIR"
  ${OrIf} $1 == "$WINDIR"
  ${OrIf} $1 == "$PROGRAMFILES64"
  ${OrIf} $1 == "$PROGRAMFILES32"
  ${OrIf} $1 == "$COMMONPROGRAMDATA"
    ${Log} "Refused to let users write in $1 (for the metrics file $metricsFile): choose a folder of its own"
    SetErrorLevel 6
    Return
  ${EndIf}
  StrCpy $6 "$WINDIR\"
  StrLen $4 $6
  StrCpy $5 "$1\" $4
  ${If} $5 == $6
    ${Log} "Refused to let users write in $1, a folder of Windows (for the metrics file $metricsFile)"
    SetErrorLevel 6
    Return
  ${EndIf}
  CreateDirectory "$1"
  ; Users: list, create files, read; CREATOR OWNER: full control of the files each creates.
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$1" /grant *S-1-5-32-545:(RX,WD) *S-1-3-0:(OI)(IO)(F)'
  Pop $0
  ${If} $0 != 0
    ${Log} "Could not let users write the metrics file in $1 (icacls: $0)"
    SetErrorLevel 6
    Return
  ${EndIf}
  WriteRegStr HKLM "${MACHINE_KEY}" "MetricsFolderGranted" "$1"
FunctionEnd

!macro RevokeMetricsFolder un
Function ${un}RevokeMetricsFolder
  ClearErrors
  ReadRegStr $1 HKLM "${MACHINE_KEY}" "MetricsFolderGranted"
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    nsExec::Exec '"$SYSDIR\icacls.exe" "$1" /remove:g *S-1-5-32-545 *S-1-3-0'
    Pop $0
    RMDir "$1"
    DeleteRegValue HKLM "${MACHINE_KEY}" "MetricsFolderGranted"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RevokeMetricsFolder ""
!insertmacro RevokeMetricsFolder "un."

; --- The start at sign-in ---------------------------------------------------------------------
; The kiosk user's scheduled task: at their sign-in, in their session, with no time limit, on
; battery too, never a second copy, and started again after a failed run (a crash, or exit
; code 1 when no window could be made) a minute later, up to 255 times (the schema's most).
Function WriteTaskXml
  FileOpen $0 "$PLUGINSDIR\task.xml" w
  FileWriteUTF16LE /BOM $0 '<?xml version="1.0" encoding="UTF-16"?>$\r$\n'
  FileWriteUTF16LE $0 '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n'
  FileWriteUTF16LE $0 '  <RegistrationInfo><Description>${PRODUCT_NAME} at $kioskUser$\'s sign-in</Description></RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '  <Triggers><LogonTrigger><Enabled>true</Enabled><UserId>$kioskUser</UserId></LogonTrigger></Triggers>$\r$\n'
  FileWriteUTF16LE $0 '  <Principals><Principal id="Kiosk"><UserId>$kioskUser</UserId><LogonType>InteractiveToken</LogonType><RunLevel>LeastPrivilege</RunLevel></Principal></Principals>$\r$\n'
  FileWriteUTF16LE $0 '  <Settings>$\r$\n'
  FileWriteUTF16LE $0 '    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>$\r$\n'
  FileWriteUTF16LE $0 '    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>$\r$\n'
  FileWriteUTF16LE $0 '    <RestartOnFailure><Interval>PT1M</Interval><Count>255</Count></RestartOnFailure>$\r$\n'
  FileWriteUTF16LE $0 '    <IdleSettings><StopOnIdleEnd>false</StopOnIdleEnd><RestartOnIdle>false</RestartOnIdle></IdleSettings>$\r$\n'
  FileWriteUTF16LE $0 '    <StartWhenAvailable>true</StartWhenAvailable>$\r$\n'
  FileWriteUTF16LE $0 '    <Enabled>true</Enabled>$\r$\n'
  FileWriteUTF16LE $0 '  </Settings>$\r$\n'
  FileWriteUTF16LE $0 '  <Actions Context="Kiosk"><Exec><Command>"$INSTDIR\price-checker.exe"</Command><Arguments>${KIOSK_ARGUMENTS}</Arguments></Exec></Actions>$\r$\n'
  FileWriteUTF16LE $0 '</Task>$\r$\n'
  FileClose $0
FunctionEnd

; After an upgrade, the kiosk that was closed comes back: through the task in the kiosk user's
; session (from any session, also session 0), or, when it starts at every user's sign-in,
; from this installer's own session when that is not session 0 (a person at the PC, whose
; kiosk it was: it then runs as the user who started the installer).
Function StartKioskAgain
  ${If} $kioskUser != ""
    nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Run /TN "${TASK_NAME}"'
    Pop $0
    ${Log} "Started the kiosk again through the task (schtasks: $0)"
    Return
  ${EndIf}
  ${If} $kioskWasRunning != 1
    Return
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r0'
  System::Call 'kernel32::ProcessIdToSessionId(i r0, *i .r1) i .r2'
  ${If} $2 == 0
  ${OrIf} $1 == 0
    ${Log} "The kiosk starts again at the next sign-in (the installer runs outside the user's session)"
    Return
  ${EndIf}
  ExecShell "open" "$INSTDIR\price-checker.exe" "${KIOSK_ARGUMENTS}"
  ${Log} "Started the kiosk again"
FunctionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT_NAME} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  !insertmacro TakeSetupMutex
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

Function .onInstFailed
  ${Log} "The installation failed"
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  !insertmacro TakeSetupMutex
FunctionEnd

Section "Install"
  ${Log} "Installing ${PRODUCT_NAME} ${VERSION} into $INSTDIR"
  StrCpy $failed ""
  InitPluginsDir
  ; The new version's list; the installed version's, or, from a version that kept none, the
  ; new one (only the files the new version brings are then replaced, nothing else touched).
  File "/oname=$PLUGINSDIR\${LIST_NAME}" "${FILE_LIST}"
  StrCpy $newList "$PLUGINSDIR\${LIST_NAME}"
  StrCpy $oldList "$INSTDIR\${LIST_NAME}"
  ${IfNot} ${FileExists} "$oldList"
    StrCpy $oldList "$newList"
  ${EndIf}

  Call CloseKiosk
  ; Before anything changes: every file to replace or remove can be.
  StrCpy $2 0
  ${Do}
    StrCpy $failed ""
    !insertmacro EachListed "" "$oldList" CheckFree
    ${IfThen} $failed == "" ${|} !insertmacro EachListed "" "$newList" CheckFree ${|}
    ${IfThen} $failed == "" ${|} ${ExitDo} ${|}
    IntOp $2 $2 + 1
    ${IfThen} $2 > 10 ${|} ${ExitDo} ${|}
    Sleep 1000
  ${Loop}
  ${If} $failed != ""
    ${Log} "Nothing was changed: ${PRODUCT_NAME} stays as it was"
    Call StartKioskAgain
    SetErrorLevel 4
    Abort
  ${EndIf}

  ; The installed version's files go aside; the new ones are written; on any failure the old
  ; ones come back.
  RMDir /r "$INSTDIR\${ROLLBACK_DIR}"
  !insertmacro EachListed "" "$oldList" MoveAside
  ${IfThen} $failed == "" ${|} !insertmacro EachListed "" "$newList" MoveAside ${|}
  ${If} $failed == ""
    SetOutPath "$INSTDIR"
    SetOverwrite try
    ClearErrors
    File /r "${SOURCE_DIR}/*"
    ${If} ${Errors}
      ${Log} "Could not write the files of ${VERSION} into $INSTDIR"
      StrCpy $failed 5
    ${EndIf}
    SetOverwrite on
  ${EndIf}
  ${If} $failed != ""
    StrCpy $0 $failed
    StrCpy $failed ""
    !insertmacro EachListed "" "$newList" DropNew
    !insertmacro EachListed "" "$newList" PutBack
    !insertmacro EachListed "" "$oldList" PutBack
    !insertmacro EachListed "" "$newList" RemoveEmptyFolders
    RMDir /r "$INSTDIR\${ROLLBACK_DIR}"
    ${Log} "The installed version was put back as it was"
    Call StartKioskAgain
    SetErrorLevel 5
    Abort
  ${EndIf}
  RMDir /r /REBOOTOK "$INSTDIR\${ROLLBACK_DIR}"
  !insertmacro EachListed "" "$oldList" RemoveEmptyFolders
  ClearErrors
  CopyFiles /SILENT "$newList" "$INSTDIR\${LIST_NAME}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    ${Log} "Could not write the uninstaller or the file list into $INSTDIR"
    SetErrorLevel 5
  ${EndIf}
  ${Log} "The files of ${VERSION} are in place"

  CreateShortCut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\price-checker.exe" "" \
    "$INSTDIR\price-checker.exe" 0

  ; The start at sign-in: the kiosk user's alone (a scheduled task at their logon, which also
  ; restarts a kiosk that crashed), or every user's (the machine's Run key).
  DeleteRegValue HKLM "${RUN_KEY}" "PriceChecker"
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK_NAME}" /F'
  Pop $0
  ${If} $kioskUser != ""
    Call WriteTaskXml
    nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Create /F /TN "${TASK_NAME}" /XML "$PLUGINSDIR\task.xml"'
    Pop $0
    ${If} $0 != 0
      ${Log} "The start at $kioskUser's sign-in could not be set up (schtasks: $0)"
      SetErrorLevel 3
    ${EndIf}
  ${Else}
    WriteRegStr HKLM "${RUN_KEY}" "PriceChecker" '"$INSTDIR\price-checker.exe" ${KIOSK_ARGUMENTS}'
  ${EndIf}

  ; The metrics file: the kiosk reads this value. A file left at an earlier choice would be
  ; read by the exporter for ever, unchanging; a folder opened to users for it is closed again.
  ClearErrors
  ReadRegStr $0 HKLM "${MACHINE_KEY}" "MetricsFile"
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
  ${AndIf} $0 != $metricsFile
    Delete "$0"
    Call RevokeMetricsFolder
  ${EndIf}
  WriteRegStr HKLM "${MACHINE_KEY}" "MetricsFile" "$metricsFile"
  WriteRegStr HKLM "${MACHINE_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $metricsFile != ""
    Call GrantMetricsFolder
  ${EndIf}

  ; The entry in "Apps" / "Programs and Features". The uninstaller runs in place (_?=), so that
  ; whoever starts it waits for its real exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\price-checker.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  Call StartKioskAgain
  ${Log} "${PRODUCT_NAME} ${VERSION} is installed"
SectionEnd

Section "Uninstall"
  ${Log} "Uninstalling ${PRODUCT_NAME} from $INSTDIR"
  StrCpy $failed ""
  Call un.CloseKiosk
  nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK_NAME}" /F'
  Pop $0
  DeleteRegValue HKLM "${RUN_KEY}" "PriceChecker"
  ReadRegStr $0 HKLM "${MACHINE_KEY}" "MetricsFile"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  Call un.RevokeMetricsFolder
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

  ; What the installer put there, and nothing else: files of others in the folder stay.
  ${If} ${FileExists} "$INSTDIR\${LIST_NAME}"
    !insertmacro EachListed "un." "$INSTDIR\${LIST_NAME}" RemoveListed
    StrCpy $1 $failed
    StrCpy $failed ""
    !insertmacro EachListed "un." "$INSTDIR\${LIST_NAME}" RemoveEmptyFolders
    StrCpy $failed $1
  ${Else}
    ${Log} "No ${LIST_NAME} in $INSTDIR: only the uninstaller is removed"
  ${EndIf}
  ${If} $failed != ""
    ${Log} "Some files could not be removed; ${PRODUCT_NAME} stays listed in Apps"
    SetErrorLevel 5
    Abort
  ${EndIf}
  Delete "$INSTDIR\${LIST_NAME}"
  DeleteRegKey HKLM "${MACHINE_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${PUBLISHER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Run in place (_?=), the uninstaller cannot delete itself: it moves out of the folder (a
  ; running program may be renamed on its volume) and goes at the next restart.
  ${If} "$EXEPATH" == "$INSTDIR\uninstall.exe"
    System::Call 'kernel32::GetTickCount() i .r0'
    ClearErrors
    Rename "$INSTDIR\uninstall.exe" "$TEMP\PriceChecker-uninstall-$0.exe"
    ${If} ${Errors}
      Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    ${Else}
      Delete /REBOOTOK "$TEMP\PriceChecker-uninstall-$0.exe"
    ${EndIf}
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
  ${EndIf}
  RMDir /REBOOTOK "$INSTDIR"
  ${Log} "${PRODUCT_NAME} is uninstalled"
SectionEnd
