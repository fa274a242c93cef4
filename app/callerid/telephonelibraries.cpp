#include "callerid/telephonelibraries.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

namespace {

TelephoneLibraries& bound() {
    static TelephoneLibraries libraries;
    return libraries;
}

// Beside the program first, then wherever the dynamic loader looks.
void* openLibrary(const QString& directory, const QString& name, QString* failure) {
    // A library beside the program is the one meant: when it cannot be loaded, another one of the
    // same name elsewhere must not stand in for it unnoticed.
    const QString besideProgram = QDir(directory).filePath(name);
    const QString path = QFile::exists(besideProgram) ? besideProgram : name;
    if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
        return handle;
    const char* reason = dlerror();
    *failure = QStringLiteral("无法加载动态库") + name + QStringLiteral("，程序不能启动。") +
               (reason ? QStringLiteral("\n") + QString::fromLocal8Bit(reason) : QString());
    return nullptr;
}

template <typename Function>
bool bind(void* handle, const QString& library, const char* name, Function* function, QString* failure) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    if (*function)
        return true;
    *failure = QStringLiteral("动态库") + library + QStringLiteral("中缺少函数") + QLatin1String(name) +
               QStringLiteral("，程序不能启动。");
    return false;
}

}  // namespace

const TelephoneLibraries& TelLibs() {
    return bound();
}

bool BindTelephoneLibraries(const QString& directory, QString* failure) {
    const QString halvicName = QStringLiteral("libHalvic.so");
    const QString ostrelName = QStringLiteral("libOstrel.so");
    // The handles stay open for the whole run: the libraries' threads end with the process.
    void* halvic = openLibrary(directory, halvicName, failure);
    if (!halvic)
        return false;
    void* ostrel = openLibrary(directory, ostrelName, failure);
    if (!ostrel)
        return false;
    TelephoneLibraries libraries;
    const bool complete = bind(halvic, halvicName, "Setup_Tel", &libraries.Setup_Tel, failure) &&
                          bind(halvic, halvicName, "Begin_Tel", &libraries.Begin_Tel, failure) &&
                          bind(halvic, halvicName, "GetNumber_Tel", &libraries.GetNumber_Tel, failure) &&
                          bind(halvic, halvicName, "End_Tel", &libraries.End_Tel, failure) &&
                          bind(ostrel, ostrelName, "SetConfig_USB", &libraries.SetConfig_USB, failure) &&
                          bind(ostrel, ostrelName, "GetKHTState", &libraries.GetKHTState, failure);
    if (!complete)
        return false;
    bound() = libraries;
    return true;
}
