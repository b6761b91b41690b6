; The Windows installer: the folder cmake --install makes, with Start-menu
; entries, an uninstaller and an entry in Apps & features. For the user alone
; (no administrator needed) or for everyone in Program Files; /S installs
; silently, /PORT=COM3 names the controller's port without the page that asks
; for it, /D=FOLDER (last on the command line) picks the folder.
;
; makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DSOURCE=<installed folder> -DOUTFILE=<setup.exe>
;          -DFILELIST=<uninstall list> [-DSIGN=<command signing the file "%1">] orvanelle.nsi

; The programs are 64-bit, and so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Orvanelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanelle"
!define ENVIRONMENT_KEY "Environment"
!define PORTS_KEY "HARDWARE\DEVICEMAP\SERIALCOMM"
!define DEFAULT_PORT "COM1"
; Held by every Orvanelle program while it runs (app/running_marker_win.cpp).
!define RUNNING_MUTEX "Global\Orvanelle-running"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include x64.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "The Orvanelle developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Orvanelle developers, MIT License"

!ifdef SIGN
  !finalize '${SIGN}'
  !uninstfinalize '${SIGN}'
!endif

; The editor ships where the build made it.
!if /FileExists "${SOURCE}\orvanelle-editor.exe"
  !define WITH_EDITOR
!endif

!define MUI_ICON "${SOURCE}\orvanelle.ico"
!define MUI_UNICON "${SOURCE}\orvanelle.ico"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Orvanelle"
!define MUI_FINISHPAGE_RUN_FUNCTION StartOrvanelle

!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
Page custom PortPage PortPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var GivenFolder
Var Port
Var PortBox

; Replacing or removing the files of a program that runs fails half-way and
; leaves a folder that is neither installed nor gone: the user closes the
; programs first, or nothing is done.
!macro REFUSE_WHILE_RUNNING un
Function ${un}RefuseWhileRunning
  Push $0
  Push $1
  retry:
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0 ?e'
  Pop $1
  ; Held by another user, the mutex is there but may not be opened.
  ${If} $0 != 0
  ${OrIf} $1 = ${ERROR_ACCESS_DENIED}
    ${If} $0 != 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Orvanelle, the lamp monitor or the show editor is running.$\r$\nClose them, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
  ; The folder named with /D wins over the one the install mode picks.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $GivenFolder "" +2
  StrCpy $INSTDIR $GivenFolder
  Call RefuseWhileRunning

  ; The port named with /PORT=, else the one the user has named before, else COM1.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PORT=" $Port
  ${If} ${Errors}
  ${OrIf} $Port == ""
    ReadRegStr $Port HKCU "${ENVIRONMENT_KEY}" "ORVANELLE_PORT"
  ${EndIf}
  ${If} $Port == ""
    StrCpy $Port "${DEFAULT_PORT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  Call un.RefuseWhileRunning
FunctionEnd

; The ports Windows lists, to pick from; one not plugged in yet may be typed.
Function PortPage
  !insertmacro MUI_HEADER_TEXT "Controller port" "The serial port the light controller is attached to."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u \
    "Orvanelle sends the show to this port. A USB serial adapter usually gets a higher number than ${DEFAULT_PORT}: Device Manager shows it under $\"Ports (COM && LPT)$\". The port is kept in ORVANELLE_PORT in your environment."
  Pop $0
  ${NSD_CreateComboBox} 0 46u 80u 80u ""
  Pop $PortBox
  ${NSD_CB_AddString} $PortBox "${DEFAULT_PORT}"
  StrCpy $1 0
  ${Do}
    EnumRegValue $2 HKLM "${PORTS_KEY}" $1
    ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    ReadRegStr $3 HKLM "${PORTS_KEY}" $2
    ${If} $3 != ""
    ${AndIf} $3 != "${DEFAULT_PORT}"
      ${NSD_CB_AddString} $PortBox $3
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  ${NSD_SetText} $PortBox $Port
  nsDialogs::Show
FunctionEnd

Function PortPageLeave
  ${NSD_GetText} $PortBox $0
  ${If} $0 == ""
    MessageBox MB_ICONEXCLAMATION "Name the controller's port, such as ${DEFAULT_PORT}."
    Abort
  ${EndIf}
  StrCpy $Port $0
FunctionEnd

; An installer for everyone runs as administrator; Explorer starts the program
; as the signed-in user instead.
Function StartOrvanelle
  ${If} $MultiUser.Privileges == "Admin"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\orvanelle.exe"'
  ${Else}
    Exec '"$INSTDIR\orvanelle.exe"'
  ${EndIf}
FunctionEnd

Section "Orvanelle"
  Call RefuseWhileRunning
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvanelle.lnk" "$INSTDIR\orvanelle.exe" "" "$INSTDIR\orvanelle.ico"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvanelle lamp monitor.lnk" "$INSTDIR\orvanelle-monitor.exe" "" \
                 "$INSTDIR\orvanelle.ico"
  !ifdef WITH_EDITOR
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvanelle show editor.lnk" "$INSTDIR\orvanelle-editor.exe" "" \
                   "$INSTDIR\orvanelle.ico"
  !endif
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Examples.lnk" "$INSTDIR\examples"

  ; Programs started from the Start menu from now on find the port.
  WriteRegStr HKCU "${ENVIRONMENT_KEY}" "ORVANELLE_PORT" $Port
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Orvanelle developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvanelle.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  ; What the uninstaller may take back: the port, unless the user has named another since.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "ControllerPort" $Port
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Call un.RefuseWhileRunning
  Delete "$SMPROGRAMS\${PRODUCT}\Orvanelle.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvanelle lamp monitor.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvanelle show editor.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Examples.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Only what the installer put there: files the user added stay.
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "ControllerPort"
  ReadRegStr $1 HKCU "${ENVIRONMENT_KEY}" "ORVANELLE_PORT"
  ${If} $0 != ""
  ${AndIf} $0 == $1
    DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "ORVANELLE_PORT"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
