#include "startup/sharedlibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

void* OpenProgramLibrary(const QString& directory, const QString& name, QString* failure) {
    // A library beside the program is the one meant: when it cannot be loaded, another one of the
    // same name elsewhere must not stand in for it unnoticed.
    const QString besideProgram = QDir(directory).filePath(name);
    const QString path = QFile::exists(besideProgram) ? besideProgram : name;
    // Opened privately: the caller-ID libraries export the same names.
    if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
        return handle;
    const char* reason = dlerror();
    *failure = QStringLiteral("无法加载动态库") + name + QStringLiteral("，程序不能启动。") +
               (reason ? QStringLiteral("\n") + QString::fromLocal8Bit(reason) : QString());
    return nullptr;
}

void* FindLibraryFunction(void* handle, const QString& library, const char* function, QString* failure) {
    if (void* address = dlsym(handle, function))
        return address;
    *failure = QStringLiteral("动态库") + library + QStringLiteral("中缺少函数") + QLatin1String(function) +
               QStringLiteral("，程序不能启动。");
    return nullptr;
}
