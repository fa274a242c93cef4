/*
 * Reads and writes Korvane.ini for start-up, the main window, the logon window and the system
 * information window. Each function that touches the file builds a fresh IniFile through
 * KorvaneIniFile, and each IniFile call reopens the file, so nothing here keeps file state between
 * calls. The state that is shared is App() and the application title, which the Load functions
 * fill. The Load functions test that the file exists themselves, while the plain read and write
 * functions leave that to their callers.
 */
#include "config/korvanesettings.h"

#include "appstate.h"
#include "config/appdir.h"
#include "ui/messageservice.h"

using namespace KorvaneIni;

// The path is built anew on each call, so every caller sees the file as it is now.
IniFile KorvaneIniFile() {
    return IniFile(AppFilePath(FileName));
}

QString KorvaneIniMissingText() {
    return QStringLiteral("应用程序目录下缺少Korvane.ini文件！");
}

bool CheckKorvaneIni() {
    if (KorvaneIniFile().exists())
        return true;
    ShowInfo(KorvaneIniMissingText());
    return false;
}

void LoadQuitMenuWidth() {
    const IniFile ini = KorvaneIniFile();
    if (ini.exists())
        App().QuitMenuWidth = ini.readInteger(MenuInfo, QuitMenuWidth, MainQuitMenuWidth);
}

void LoadApplicationTitle() {
    const IniFile ini = KorvaneIniFile();
    if (ini.exists())
        SetApplicationTitle(ini.readString(SysInfo, Caption));
}

// A missing file resets the flash and the diagnostic switch instead of leaving them as they were,
// so both stay off for the run. The title is left untouched.
bool LoadStartupSettings() {
    if (!CheckKorvaneIni()) {
        App().NewTelFlash = false;
        App().DebugFlag.clear();
        return false;
    }
    // The file is opened again after the check; if it is gone by then, each read below just gives
    // its default.
    const IniFile ini = KorvaneIniFile();
    SetApplicationTitle(ini.readString(SysInfo, Caption));
    App().NewTelFlash = ini.readBool(SysInfo, NewTelFlash, true);
    App().DebugFlag = ini.readString(Logs, Write, QStringLiteral("0"));
    return true;
}

QString ReadLogonTitle() {
    return KorvaneIniFile().readString(SysInfo, Caption, LogonDefaultTitle);
}

QString ProgramCaption() {
    const QString title = ApplicationTitle();
    return title.isEmpty() ? LogonDefaultTitle : title;
}

SysInfoSettings ReadSysInfo() {
    const IniFile ini = KorvaneIniFile();
    SysInfoSettings settings;
    settings.Caption = ini.readString(SysInfo, Caption);
    settings.Company = ini.readString(SysInfo, Company);
    settings.SelfName = ini.readString(SysInfo, SelfName);
    settings.SelfAddr = ini.readString(SysInfo, SelfAddr);
    settings.SelfTels = ini.readString(SysInfo, SelfTels);
    settings.NewTelFlash = ini.readBool(SysInfo, NewTelFlash, true);
    settings.QuitMenuWidth = ini.readInteger(MenuInfo, QuitMenuWidth, SysInfoQuitMenuWidth);
    return settings;
}

// The writes run in order, and && stops at the first one that fails. Each write has already
// replaced the file by then, so the keys before the failing one stay changed. Example: if SelfAddr
// cannot be stored, Caption, Company and SelfName are already new on disk, and the rest keep their
// old values.
bool WriteSysInfo(const SysInfoSettings& settings) {
    IniFile ini = KorvaneIniFile();
    return ini.writeString(SysInfo, Caption, TrimBlanks(settings.Caption)) &&
           ini.writeString(SysInfo, Company, TrimBlanks(settings.Company)) &&
           ini.writeString(SysInfo, SelfName, TrimBlanks(settings.SelfName)) &&
           ini.writeString(SysInfo, SelfAddr, TrimBlanks(settings.SelfAddr)) &&
           ini.writeString(SysInfo, SelfTels, TrimBlanks(settings.SelfTels)) &&
           ini.writeBool(SysInfo, NewTelFlash, settings.NewTelFlash) &&
           ini.writeInteger(MenuInfo, QuitMenuWidth, settings.QuitMenuWidth);
}

LogonHistory ReadLogonHistory() {
    const IniFile ini = KorvaneIniFile();
    return {ini.readString(LogonInfo, Users), ini.readString(LogonInfo, LastUser)};
}

bool WriteLogonHistory(const LogonHistory& history) {
    IniFile ini = KorvaneIniFile();
    return ini.writeString(LogonInfo, Users, history.Users) &&
           ini.writeString(LogonInfo, LastUser, history.LastUser);
}
