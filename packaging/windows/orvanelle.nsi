; The Windows installer: the folder cmake --install makes, with Start-menu
; entries, an uninstaller and an entry in Apps & features. For the user alone
; (no administrator needed) or for everyone in Program Files; /S installs
; silently, /D=FOLDER (last on the command line) picks the folder.
;
; makensis -DVERSION=1.0 -DSOURCE=<installed folder> -DOUTFILE=<setup.exe> orvanelle.nsi

; The programs are 64-bit, and so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Orvanelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanelle"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"

!define MUI_ICON "${SOURCE}\orvanelle.ico"
!define MUI_UNICON "${SOURCE}\orvanelle.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvanelle.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Orvanelle"

!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var GivenFolder

Function .onInit
  ; The folder named with /D wins over the one the install mode picks.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $GivenFolder "" +2
  StrCpy $INSTDIR $GivenFolder
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Orvanelle"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvanelle.lnk" "$INSTDIR\orvanelle.exe" "" "$INSTDIR\orvanelle.ico"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Orvanelle lamp monitor.lnk" "$INSTDIR\orvanelle-monitor.exe" "" \
                 "$INSTDIR\orvanelle.ico"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Examples.lnk" "$INSTDIR\examples"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Orvanelle developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvanelle.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvanelle.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Orvanelle lamp monitor.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Examples.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Only what the installer put there: files the user added stay.
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
