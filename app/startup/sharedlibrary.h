#pragma once

#include <QString>

// Opens a library the program cannot start without: the one beside the program when it is there, else
// the one the dynamic loader finds. The handle stays open for the whole run. On failure the message
// names the library and says why.
void* OpenProgramLibrary(const QString& directory, const QString& name, QString* failure);

// The address of an exported function, or null with a message naming the library and the function.
void* FindLibraryFunction(void* handle, const QString& library, const char* function, QString* failure);

template <typename Function>
bool BindLibraryFunction(void* handle, const QString& library, const char* name, Function* function,
                         QString* failure) {
    *function = reinterpret_cast<Function>(FindLibraryFunction(handle, library, name, failure));
    return *function != nullptr;
}
