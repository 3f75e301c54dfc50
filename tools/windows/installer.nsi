; The Windows installer of Velmora: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Velmora with a Start-menu shortcut and an entry under the user's
; Add/Remove Programs; /S installs and uninstalls silently. The player's scores and settings live in
; %APPDATA%\velmora and stay when the game goes.
; makensis -DDIST=FOLDER -DOUT=SETUP.EXE -DVERSION=V -DICON=FILE.ico tools/windows/installer.nsi
; (tools/windows/installer.sh, `make windows-installer`)

; A 64-bit installer for the 64-bit game (and for a Wine without its 32-bit half).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef DIST
  !error "DIST: the unpacked folder of the zip (velmora.exe, rom, README.txt)"
!endif
!ifndef OUT
  !define OUT "velmora-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "1.0"
!endif
!ifndef ICON
  !error "ICON: the game's .ico"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Name "Velmora"
Caption "Velmora ${VERSION}"
OutFile "${OUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Velmora"
VIAddVersionKey /LANG=1033 "FileDescription" "Velmora installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Velmora developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Velmora"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${DIST}\velmora.exe"
  File "${DIST}\README.txt"
  SetOutPath "$INSTDIR\rom"
  File /r "${DIST}\rom\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started in the player's own folder, the game finds rom\ beside itself and keeps its files there.
  CreateDirectory "$APPDATA\velmora"
  SetOutPath "$APPDATA\velmora"
  CreateShortCut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Velmora developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes; %APPDATA%\velmora is the player's.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Velmora.lnk"
  RMDir /r "$INSTDIR\rom"
  Delete "$INSTDIR\velmora.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
