#pragma once

#include <QString>

#include "config/inifile.h"

// Korvane.ini: the shop's data, the title, the menu layout, the diagnostic switch and the logon history.
// The telephone sections of the same file are read by the device code.
namespace KorvaneIni {
inline const QString FileName = QStringLiteral("Korvane.ini");
inline const QString SysInfo = QStringLiteral("SysInfo");
inline const QString MenuInfo = QStringLiteral("MenuInfo");
inline const QString Logs = QStringLiteral("Logs");
inline const QString LogonInfo = QStringLiteral("LogonInfo");

inline const QString Caption = QStringLiteral("Caption");
inline const QString Company = QStringLiteral("Company");
inline const QString SelfName = QStringLiteral("SelfName");
inline const QString SelfAddr = QStringLiteral("SelfAddr");
inline const QString SelfTels = QStringLiteral("SelfTels");
inline const QString NewTelFlash = QStringLiteral("NewTelFlash");
inline const QString QuitMenuWidth = QStringLiteral("QuitMenuWidth");
inline const QString Write = QStringLiteral("Write");
inline const QString Users = QStringLiteral("Users");
inline const QString LastUser = QStringLiteral("LastUser");

// Title of the logon window when the file or its Caption is missing.
inline const QString LogonDefaultTitle = QStringLiteral("Korvane");
inline const int MainQuitMenuWidth = 100;
inline const int SysInfoQuitMenuWidth = 95;
}  // namespace KorvaneIni

// Korvane.ini in the application directory.
IniFile KorvaneIniFile();
// "应用程序目录下缺少Korvane.ini文件！"
QString KorvaneIniMissingText();
// True when the file exists; otherwise shows the missing-file message.
bool CheckKorvaneIni();

// Main window, on creation: QuitMenuWidth (default 100) into App(); silent and unchanged when the
// file is missing.
void LoadQuitMenuWidth();
// Start-up, before its first message: Caption into the application title, so that every box the
// program shows carries it. Silent and unchanged when the file is missing.
void LoadApplicationTitle();
// Main window, on its first showing: Caption into the application title, NewTelFlash (default yes) and
// Logs/Write (default "0") into App(). When the file is missing: the message, the title unchanged, the
// flash and the diagnostics off; returns false so the caller keeps its caption.
bool LoadStartupSettings();

// Caption for the logon window: the Caption key, "Korvane" when absent. The caller checks the file.
QString ReadLogonTitle();
// The program's caption for its own windows: the application title, "Korvane" while it is empty.
QString ProgramCaption();

// The keys the system information window edits.
struct SysInfoSettings {
    QString Caption;
    QString Company;
    QString SelfName;
    QString SelfAddr;
    QString SelfTels;
    bool NewTelFlash = true;
    int QuitMenuWidth = KorvaneIni::SysInfoQuitMenuWidth;
};
// Values as stored (QuitMenuWidth defaulting to 95); the caller checks the file.
SysInfoSettings ReadSysInfo();
// Writes the SysInfo keys (texts trimmed) and then MenuInfo/QuitMenuWidth; false when the file is
// missing or a value cannot be stored.
bool WriteSysInfo(const SysInfoSettings& settings);

// LogonInfo as stored: Users (names each followed by ";") and LastUser (text, so that the logon window
// can tell a non-integer apart). The caller checks the file.
struct LogonHistory {
    QString Users;
    QString LastUser;
};
LogonHistory ReadLogonHistory();
bool WriteLogonHistory(const LogonHistory& history);
